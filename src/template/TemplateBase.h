// TemplateBase: the common part of every design record. Its typed field
// readers are the data file's rules (which JSON kinds a field of each type
// accepts); it also keeps the record's own list of armature files, which the
// loading screen loads before a battle.
#pragma once

#include <json/value.h>

#include <string>
#include <vector>

#include "template/ArmatureFile.h"

class TemplateBase {
 public:
  TemplateBase() = default;
  TemplateBase(const TemplateBase&) = default;
  TemplateBase(TemplateBase&&) = default;
  TemplateBase& operator=(const TemplateBase&) = default;
  TemplateBase& operator=(TemplateBase&&) = default;
  virtual ~TemplateBase() = default;

 protected:
  // The record's serial number; 0 for nested records and absent records.
  virtual int getSNImpl() const { return 0; }

 public:
  // Reads this record's fields from one JSON object (null or a non-object
  // leaves every default). Reports success; every record of the game succeeds.
  virtual bool ReadJsonImpl(const Json::Value& json) = 0;

  int getSN() const { return getSNImpl(); }
  // Paths of this record's own ArmatureFile fields in reading order; a
  // nested record keeps its own list.
  const std::vector<std::string>& getArmatureFiles() const { return armatureFiles_; }

  // The typed readers. A null value leaves the field untouched, and so does
  // any kind the field's type does not accept, so an absent or mistyped key
  // keeps the constructor default.
  //   int: an integer within 32 bits; a string through atoi's rule ("12abc" -> 12, "" -> 0).
  //   float: a real (not an integer: 2 is ignored, 2.0 is read); a string through strtod.
  //   string: a string only.
  //   ArmatureFile: a string only; the path is also appended to this record's armature list.
  static void getJsonVal(const Json::Value& value, int& field);
  static void getJsonVal(const Json::Value& value, float& field);
  static void getJsonVal(const Json::Value& value, std::string& field);
  void getJsonVal(const Json::Value& value, ArmatureFile& field);
  // Lists append one entry per array element, in array order; an element the
  // scalar rule leaves unchanged counts as 0 (or "" for strings), so positions
  // stay those of the file. Anything but an array adds nothing.
  static void getJsonVal(const Json::Value& value, std::vector<int>& field);
  static void getJsonVal(const Json::Value& value, std::vector<std::string>& field);

 protected:
  // Member `key` of `object`, or null when it is absent or `object` is not a
  // JSON object (broken data must never reach the JSON library's asserts).
  static const Json::Value& member(const Json::Value& object, const char* key);

  // Reads member `key` of `object` into a scalar or list field.
  template <class Field>
  void read(const Json::Value& object, const char* key, Field& field) {
    getJsonVal(member(object, key), field);
  }
  template <class Element>
  void read(const Json::Value& object, const char* key, std::vector<Element>& field) {
    getJsonVal(listValue(member(object, key), key), field);
  }

  // Reads member `key` into a nested record; absent gives null, so the
  // nested record keeps its defaults.
  template <class Record>
  static void readRecord(const Json::Value& object, const char* key, Record& record) {
    record.ReadJsonImpl(recordValue(member(object, key), key));
  }

  // Appends one freshly built nested record per element of the array at `key`,
  // in file order; an absent member gives nothing.
  template <class Record>
  static void readRecords(const Json::Value& object, const char* key, std::vector<Record>& list) {
    for (const Json::Value& element : listValue(member(object, key), key)) {
      Record record;
      record.ReadJsonImpl(recordValue(element, key));
      list.push_back(std::move(record));
    }
  }

 private:
  // `value` when it is an object, else null; a present non-object is logged.
  static const Json::Value& recordValue(const Json::Value& value, const char* key);
  // `value` when it is an array, else null; a present non-array is logged.
  static const Json::Value& listValue(const Json::Value& value, const char* key);

  std::vector<std::string> armatureFiles_;
};

// TemplateMgr: the design-data registry. It loads the game's one data document
// ("data/data.dat", decoded and checked once; each record parsed when first
// read) and builds fresh game objects from its records on demand: get<T>(sn)
// reads member "<sn>.js" into a new T.
#pragma once

#include <json/value.h>

#include <optional>
#include <string>
#include <type_traits>

#include "template/DataDocument.h"
#include "template/TemplateBase.h"

class TemplateMgr {
 public:
  // The registry, loading "data/data.dat" on the first call. When the file is
  // missing, cannot be decoded or parsed, the failure is logged, no registry
  // exists and null is returned; the next call tries again.
  static TemplateMgr* getInstance();
  // Destroys the registry and its document.
  static void release();

  // Drops the current registry and installs one from an encoded document
  // (the data file's content); null when it does not load, with the same log
  // as getInstance(). Tests and tools use it to load data without a file.
  static TemplateMgr* loadFromEncodedText(const std::string& encodedText);
  // The same for a plain JSON document; it is encoded and then loaded on the
  // data file's own path, so it is held to the same rules.
  static TemplateMgr* loadFromText(const std::string& jsonText);

  // A new T built from record `sn`: T's constructors set every default, then
  // its record part reads the stored object (an absent record reads as null,
  // so all defaults stay and getSN() is 0). The caller owns the object; an
  // engine object arrives with its one reference and is not autoreleased.
  // Null only when the record part reports failure. T must derive from
  // exactly one record and be default-constructible here.
  template <class T>
  T* get(int sn) const {
    static_assert(std::is_base_of_v<TemplateBase, T>, "get<T> builds design records only");
    T* object = new T();
    // Through the base, so an overload in T cannot hide the record's reader.
    TemplateBase* record = object;
    if (!record->ReadJsonImpl(getRecord(sn))) {
      delete object;
      return nullptr;
    }
    return object;
  }

  // The stored object of record `sn`, or null when the document has none.
  const Json::Value& getRecord(int sn) const;
  // The document member that holds record `sn`: "%d.js".
  static std::string memberName(int sn);

  TemplateMgr(const TemplateMgr&) = delete;
  TemplateMgr& operator=(const TemplateMgr&) = delete;
  ~TemplateMgr() = default;

 private:
  TemplateMgr() = default;
  // Decodes and parses the encoded document, asserting on any failure;
  // `source` names the document in the log.
  bool Init(const std::optional<std::string>& encodedText, const char* source);
  bool loadDocument(const std::string& encodedText, const char* source);
  static TemplateMgr* install(const std::optional<std::string>& encodedText, const char* source);

  DataDocument document_;
};

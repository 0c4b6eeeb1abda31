// DataDocument: the parsed design-data document the registry keeps. A quick
// structural pass checks the whole text and notes where each top-level member
// lies; a member is parsed by the JSON reader only when it is first asked for,
// so start-up does not build the values of records it never reads.
#pragma once

#include <json/reader.h>
#include <json/value.h>

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

class DataDocument {
 public:
  DataDocument();
  ~DataDocument();
  DataDocument(const DataDocument&) = delete;
  DataDocument& operator=(const DataDocument&) = delete;

  // Takes the document's text: ok when it is JSON the reader accepts
  // (comments allowed) whose root is an object; notJson with the reader's own
  // report in `errors`; notObject for any other root.
  // Text the quick pass is unsure of (comments, trailing commas, deep
  // nesting, anything outside plain JSON) is parsed whole by the reader, so
  // what loads, and every value, is the reader's.
  enum class Loaded { ok, notJson, notObject };
  Loaded load(std::string text, std::string& errors);

  // The value of member `name`; null when absent. The reference stays valid
  // for the life of the document.
  const Json::Value* find(const std::string& name) const;

  // Whether a decoded document is text as the data tool writes it: UTF-8,
  // with no control characters but tab and line breaks. The codec has no
  // check sum, and a flipped bit decodes to eight bytes of noise that the
  // JSON reader may well accept; noise is almost never clean text.
  static bool isCleanText(const std::string& text);

  // Whether the quick pass indexed the text (members parse on demand) rather
  // than the reader parsing all of it; for tests and benchmarks.
  bool indexed() const { return indexed_; }

 // Where a member's value lies in the text: [begin, end).
  struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;
  };

 private:
  Loaded parseWhole(std::string& errors);
  const Json::Value& parseMember(const std::string& name, const Span& span) const;

  std::unique_ptr<Json::CharReader> reader_;
  std::string text_;
  bool indexed_ = false;
  std::unordered_map<std::string, Span> spans_;
  // Members parsed so far; node-based, so references handed out survive
  // later inserts.
  mutable std::unordered_map<std::string, Json::Value> values_;
  // The reader's parse of all the text, when the quick pass gave way.
  Json::Value whole_;
};

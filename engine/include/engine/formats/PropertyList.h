// PropertyList: Apple's XML property list (version 1.0) read into a small
// value tree — the container of sprite-sheet and particle description files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/formats/ParseResult.h"

namespace engine {

class PlistValue {
 public:
  enum class Type { String, Integer, Real, Boolean, Date, Data, Array, Dict };
  using Array = std::vector<PlistValue>;
  // Entries in file order; a key that appears twice keeps its last value.
  using Dict = std::vector<std::pair<std::string, PlistValue>>;

  PlistValue() = default;  // an empty string
  static PlistValue makeString(std::string s) { return withText(Type::String, std::move(s)); }
  // <date> and <data> keep their text as written (data is not base64-decoded).
  static PlistValue makeDate(std::string s) { return withText(Type::Date, std::move(s)); }
  static PlistValue makeData(std::string s) { return withText(Type::Data, std::move(s)); }
  static PlistValue makeInteger(int64_t v);
  static PlistValue makeReal(double v);
  static PlistValue makeBoolean(bool v);
  static PlistValue makeArray(Array a);
  static PlistValue makeDict(Dict d);

  Type type() const { return type_; }
  bool isDict() const { return type_ == Type::Dict; }
  bool isArray() const { return type_ == Type::Array; }

  // The text of a string, date or data value; null for other kinds.
  const std::string* asString() const;
  // An integer or real value as a double; nothing for other kinds.
  std::optional<double> asNumber() const;
  // An integer value; nothing for other kinds.
  std::optional<int64_t> asInteger() const;
  // <true/>, <false/>, or an integer (non-zero = true) as some exporters write it.
  std::optional<bool> asBool() const;
  const Array* asArray() const;
  const Dict* asDict() const;

  // The value under `key` of a dict; null when absent or not a dict.
  const PlistValue* find(std::string_view key) const;

 private:
  static PlistValue withText(Type t, std::string s);
  // One member per kind: plain and debugger-friendly; the files are small.
  Type type_ = Type::String;
  std::string text_;
  int64_t integer_ = 0;
  double real_ = 0;
  bool boolean_ = false;
  Array items_;
  Dict entries_;
};

// Nesting deeper than this is refused: no exported file comes near it, and
// the tree is built recursively.
inline constexpr int kPlistMaxDepth = 64;

// Parses a whole document.
ParseResult<PlistValue> parsePropertyList(std::string_view text);

// Reads `file` through FileUtils and parses it; logs one line naming the
// file when it cannot be read or parsed.
ParseResult<PlistValue> loadPropertyList(const std::string& file);

}  // namespace engine

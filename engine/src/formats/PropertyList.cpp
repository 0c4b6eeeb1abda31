// XML property-list parsing on top of pugixml.
#include "engine/formats/PropertyList.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

// Builds a tree of typed values from XML property lists. The factories make values of one type
// each, and the accessors return nothing when asked for a type that does not fit, so callers test
// the result instead of the type. Parsing loads the XML, unwraps the plist element and lets a
// recursive Builder convert the element inside; the first error ends the whole parse. Loading from
// a file adds the path to the error and logs it.
PlistValue PlistValue::withText(Type t, std::string s) {
  PlistValue v;
  v.type_ = t;
  v.text_ = std::move(s);
  return v;
}

PlistValue PlistValue::makeInteger(int64_t i) {
  PlistValue v;
  v.type_ = Type::Integer;
  v.integer_ = i;
  return v;
}

PlistValue PlistValue::makeReal(double d) {
  PlistValue v;
  v.type_ = Type::Real;
  v.real_ = d;
  return v;
}

PlistValue PlistValue::makeBoolean(bool b) {
  PlistValue v;
  v.type_ = Type::Boolean;
  v.boolean_ = b;
  return v;
}

PlistValue PlistValue::makeArray(Array a) {
  PlistValue v;
  v.type_ = Type::Array;
  v.items_ = std::move(a);
  return v;
}

PlistValue PlistValue::makeDict(Dict d) {
  PlistValue v;
  v.type_ = Type::Dict;
  v.entries_ = std::move(d);
  return v;
}

// Date and data elements also come back as text; data is not decoded here. The pointer refers into
// this value and lasts no longer than it does.
const std::string* PlistValue::asString() const {
  if (type_ != Type::String && type_ != Type::Date && type_ != Type::Data) return nullptr;
  return &text_;
}

// Integers widen to double, so a reader of numbers need not care whether the file says <integer>
// or <real>. The reverse does not hold: asInteger refuses a real.
std::optional<double> PlistValue::asNumber() const {
  if (type_ == Type::Integer) return static_cast<double>(integer_);
  if (type_ == Type::Real) return real_;
  return std::nullopt;
}

std::optional<int64_t> PlistValue::asInteger() const {
  if (type_ == Type::Integer) return integer_;
  return std::nullopt;
}

std::optional<bool> PlistValue::asBool() const {
  if (type_ == Type::Boolean) return boolean_;
  // Accepts flags written as <integer>0</integer> or <integer>1</integer>; any nonzero number
  // counts as true.
  if (type_ == Type::Integer) return integer_ != 0;
  return std::nullopt;
}

const PlistValue::Array* PlistValue::asArray() const { return type_ == Type::Array ? &items_ : nullptr; }

const PlistValue::Dict* PlistValue::asDict() const { return type_ == Type::Dict ? &entries_ : nullptr; }

// Linear search in file order. A value that is not a dict yields null just like a missing key, so
// callers who must tell the two apart check isDict first.
const PlistValue* PlistValue::find(std::string_view key) const {
  const Dict* d = asDict();
  if (!d) return nullptr;
  for (const auto& [k, v] : *d)
    if (k == key) return &v;
  return nullptr;
}

namespace {

std::string trimmed(const char* s) {
  const char* ws = " \t\r\n";
  std::string t(s);
  const size_t b = t.find_first_not_of(ws);
  if (b == std::string::npos) return {};
  // For " 12 " the first kept index is 1 and the last is 2, giving length 2 - 1 + 1 = 2.
  return t.substr(b, t.find_last_not_of(ws) - b + 1);
}

class Builder {
 public:
  std::optional<PlistValue> build(const pugi::xml_node& node, int depth) {
    // Caps the recursion, so deeply nested input ends in an error and not in an exhausted stack.
    if (depth > kPlistMaxDepth) return fail("nesting deeper than " + std::to_string(kPlistMaxDepth) + " levels");
    const char* name = node.name();
    if (std::strcmp(name, "dict") == 0) return buildDict(node, depth);
    if (std::strcmp(name, "array") == 0) return buildArray(node, depth);
    // Strings keep their surrounding whitespace, as it may be meant; the other text-based kinds
    // are trimmed.
    if (std::strcmp(name, "string") == 0) return PlistValue::makeString(node.text().get());
    if (std::strcmp(name, "date") == 0) return PlistValue::makeDate(trimmed(node.text().get()));
    if (std::strcmp(name, "data") == 0) return PlistValue::makeData(trimmed(node.text().get()));
    if (std::strcmp(name, "true") == 0) return PlistValue::makeBoolean(true);
    if (std::strcmp(name, "false") == 0) return PlistValue::makeBoolean(false);
    if (std::strcmp(name, "integer") == 0) return buildInteger(node);
    if (std::strcmp(name, "real") == 0) return buildReal(node);
    return fail(std::string("unknown element <") + name + ">");
  }

  const std::string& error() const { return error_; }

 private:
  std::optional<PlistValue> fail(std::string why) {
    // The innermost failure is recorded first and survives while the callers unwind with empty
    // results.
    if (error_.empty()) error_ = std::move(why);
    return std::nullopt;
  }

  std::optional<PlistValue> buildDict(const pugi::xml_node& node, int depth) {
    PlistValue::Dict entries;
    // Maps each key to its position in entries, which keeps file order while duplicates are found
    // without a scan.
    std::unordered_map<std::string, size_t> index;
    std::optional<std::string> key;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
      if (child.type() != pugi::node_element) continue;
      // Keys and values must alternate: an empty key means a <key> is due, a filled one means its
      // value is due.
      if (!key) {
        if (std::strcmp(child.name(), "key") != 0)
          return fail(std::string("dict holds <") + child.name() + "> where a <key> belongs");
        key = child.text().get();
        continue;
      }
      if (std::strcmp(child.name(), "key") == 0) return fail("dict key \"" + *key + "\" has no value");
      std::optional<PlistValue> v = build(child, depth + 1);
      if (!v) return std::nullopt;
      // emplace copies the key, so it can still be moved into entries below. For a repeated key
      // the later value replaces the earlier one but stays in the first position: a=1, b=2, a=3
      // ends as a=3, b=2.
      auto [it, fresh] = index.emplace(*key, entries.size());
      if (fresh)
        entries.emplace_back(std::move(*key), std::move(*v));
      else
        entries[it->second].second = std::move(*v);
      // Moving from the string leaves the optional engaged, so it has to be cleared before the
      // next key.
      key.reset();
    }
    if (key) return fail("dict key \"" + *key + "\" has no value");
    return PlistValue::makeDict(std::move(entries));
  }

  std::optional<PlistValue> buildArray(const pugi::xml_node& node, int depth) {
    PlistValue::Array items;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
      // Comments and stray text between elements are skipped.
      if (child.type() != pugi::node_element) continue;
      std::optional<PlistValue> v = build(child, depth + 1);
      if (!v) return std::nullopt;
      items.push_back(std::move(*v));
    }
    return PlistValue::makeArray(std::move(items));
  }

  std::optional<PlistValue> buildInteger(const pugi::xml_node& node) {
    const std::string t = trimmed(node.text().get());
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise reject a good number.
    errno = 0;
    const long long v = std::strtoll(t.c_str(), &end, 10);
    // Empty text needs its own test, because there end already points at the terminator. Text such
    // as "12px" stops at 'p' and fails.
    if (t.empty() || *end != '\0' || errno == ERANGE) return fail("bad <integer> \"" + t + "\"");
    return PlistValue::makeInteger(v);
  }

  std::optional<PlistValue> buildReal(const pugi::xml_node& node) {
    const std::string t = trimmed(node.text().get());
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    // "inf" and "nan" pass strtod, so readers that need finite numbers test for that themselves.
    if (t.empty() || *end != '\0') return fail("bad <real> \"" + t + "\"");
    return PlistValue::makeReal(v);
  }

  std::string error_;
};

}  // namespace

ParseResult<PlistValue> parsePropertyList(std::string_view text) {
  pugi::xml_document doc;
  // Keep whitespace-only text when it is an element's only content, so
  // <string> </string> reads as a space rather than as empty.
  const pugi::xml_parse_result parsed =
      doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
  if (!parsed)
    return ParseResult<PlistValue>::failure("XML error at offset " + std::to_string(parsed.offset) + ": " +
                                            parsed.description());
  pugi::xml_node root = doc.document_element();
  // The wrapper is optional; a document whose root is directly a <dict> or another value element
  // is read as well.
  if (std::strcmp(root.name(), "plist") == 0) {
    pugi::xml_node only;
    int count = 0;
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling())
      if (child.type() == pugi::node_element) {
        only = child;
        ++count;
      }
    if (count != 1)
      return ParseResult<PlistValue>::failure("<plist> must hold exactly one value, not " + std::to_string(count));
    root = only;
  }
  Builder builder;
  // Depth counts from the value itself, so the <plist> wrapper does not use up a level.
  std::optional<PlistValue> value = builder.build(root, 1);
  if (!value) return ParseResult<PlistValue>::failure(builder.error());
  return ParseResult<PlistValue>::success(std::move(*value));
}

ParseResult<PlistValue> loadPropertyList(const std::string& file) {
  std::optional<std::string> text = FileUtils::getInstance()->getDataFromFile(file);
  if (!text) return ParseResult<PlistValue>::failure(file + ": cannot be read");
  ParseResult<PlistValue> result = parsePropertyList(*text);
  if (!result) {
    // The path is added here because parsePropertyList sees only text.
    result.error = file + ": " + result.error;
    WF_LOG_ERROR("PropertyList", "%s", result.error.c_str());
  }
  return result;
}

}  // namespace engine

// Building the data document: parse each source file, check its records and
// serial numbers, then write the whole document as one compact JSON text.
#include "DataPack.h"

#include <json/json.h>

#include <algorithm>
#include <map>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "CodecFiles.h"

namespace fs = std::filesystem;

namespace datacodec {
namespace {

// Where a record came from, for messages about it.
struct Origin {
  std::string file;
  Json::ArrayIndex index = 0;
};

std::string describe(const Origin& o) { return o.file + " record " + std::to_string(o.index); }

// jsoncpp reports errors over several indented lines; a message is one line.
std::string oneLine(const std::string& text) {
  std::string out;
  bool space = false;
  for (char c : text) {
    if (c == '\n' || c == '\r' || c == '\t' || c == ' ') {
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  if (out.rfind("* ", 0) == 0) out.erase(0, 2);
  return out;
}

const char* kindName(const Json::Value& v) {
  switch (v.type()) {
    case Json::nullValue: return "null";
    case Json::intValue:
    case Json::uintValue: return "an integer";
    case Json::realValue: return "a real";
    case Json::stringValue: return "a string";
    case Json::booleanValue: return "a boolean";
    case Json::arrayValue: return "an array";
    case Json::objectValue: return "an object";
  }
  return "?";
}

// Every "*.json" regular file below `dir`, sorted by path.
bool listSources(const fs::path& dir, std::vector<fs::path>* files, std::string* error) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    *error = dir.string() + ": not a directory";
    return false;
  }
  fs::recursive_directory_iterator it(dir, ec);
  for (const fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() == ".json" && it->is_regular_file(ec)) files->push_back(it->path());
  }
  if (ec) {
    *error = dir.string() + ": cannot list: " + ec.message();
    return false;
  }
  std::sort(files->begin(), files->end());
  return true;
}

std::unique_ptr<Json::CharReader> makeReader() {
  Json::CharReaderBuilder builder;
  builder["allowComments"] = true;
  builder["collectComments"] = false;
  // A key written twice in one record would silently lose one of its values.
  builder["rejectDupKeys"] = true;
  builder["failIfExtra"] = true;
  return std::unique_ptr<Json::CharReader>(builder.newCharReader());
}

}  // namespace

std::string recordKey(int sn) { return std::to_string(sn) + ".js"; }

PackResult buildDataDocument(const fs::path& dir) {
  PackResult result;
  std::vector<fs::path> files;
  if (!listSources(dir, &files, &result.error)) return result;

  const auto reader = makeReader();
  Json::Value document(Json::objectValue);
  std::map<int, Origin> seen;
  for (const fs::path& path : files) {
    const std::string name = path.string();
    std::string text;
    if (!readInput(name, &text, &result.error)) return result;

    Json::Value records;
    std::string parseErrors;
    if (!reader->parse(text.data(), text.data() + text.size(), &records, &parseErrors)) {
      result.error = name + ": not valid JSON: " + oneLine(parseErrors);
      return result;
    }
    if (!records.isArray()) {
      result.error = name + ": must hold an array of records, not " + std::string(kindName(records));
      return result;
    }
    for (Json::ArrayIndex i = 0; i < records.size(); ++i) {
      const Origin origin{name, i};
      Json::Value& record = records[i];
      if (!record.isObject()) {
        result.error = describe(origin) + " is " + kindName(record) + ", not an object";
        return result;
      }
      const Json::Value& snValue = std::as_const(record)["sn"];
      if (snValue.isNull()) {
        result.error = describe(origin) + " has no \"sn\"";
        return result;
      }
      // isInt() also holds for a real with an integral value; the kind must be integer.
      const bool integer = snValue.type() == Json::intValue || snValue.type() == Json::uintValue;
      if (!integer) {
        result.error = describe(origin) + ": \"sn\" must be an integer, not " + kindName(snValue);
        return result;
      }
      if (!snValue.isInt()) {
        result.error = describe(origin) + ": \"sn\" " + snValue.asString() + " is beyond the 32-bit range";
        return result;
      }
      const int sn = snValue.asInt();
      if (sn <= 0) {
        result.error = describe(origin) + ": \"sn\" must be above 0, not " + std::to_string(sn);
        return result;
      }
      const auto [where, fresh] = seen.emplace(sn, origin);
      if (!fresh) {
        result.error = "duplicate sn " + std::to_string(sn) + ": " + describe(where->second) + " and " +
                       describe(origin);
        return result;
      }
      document[recordKey(sn)] = std::move(record);
      ++result.records;
    }
    ++result.files;
  }

  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  // Strings pass through byte for byte instead of being re-escaped.
  writer["emitUTF8"] = true;
  result.document = Json::writeString(writer, document);
  result.ok = true;
  return result;
}

}  // namespace datacodec

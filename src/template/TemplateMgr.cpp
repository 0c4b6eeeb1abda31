// Loading the data document and looking records up in it.
#include "template/TemplateMgr.h"

#include <json/reader.h>

#include <cstdio>
#include <memory>

#include "common/CryptMgr.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace {

constexpr const char* kTag = "TemplateMgr";
constexpr const char* kDataFile = "data/data.dat";

std::unique_ptr<TemplateMgr>& instanceSlot() {
  static std::unique_ptr<TemplateMgr> instance;
  return instance;
}

// Whether a decoded document is text as the data tool writes it: UTF-8,
// with no control characters but tab and line breaks. The codec has no check
// sum, and a flipped bit decodes to eight bytes of noise that the JSON
// reader may well accept; noise is almost never clean text.
bool isCleanText(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
      ++i;
      continue;
    }
    const std::size_t length = c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    if (length == 0 || c >= 0xF5 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

}  // namespace

TemplateMgr* TemplateMgr::getInstance() {
  if (!instanceSlot()) install(engine::FileUtils::getInstance()->getDataFromFile(kDataFile), kDataFile);
  return instanceSlot().get();
}

void TemplateMgr::release() {
  if (!instanceSlot()) {
    WF_ASSERT(false, "must getInstance() first");
    return;
  }
  instanceSlot().reset();
}

TemplateMgr* TemplateMgr::loadFromEncodedText(const std::string& encodedText) {
  return install(encodedText, "encoded text");
}

TemplateMgr* TemplateMgr::loadFromText(const std::string& jsonText) {
  return install(CryptMgr::getInstance()->encode(jsonText), "JSON text");
}

TemplateMgr* TemplateMgr::install(const std::optional<std::string>& encodedText, const char* source) {
  std::unique_ptr<TemplateMgr> mgr(new TemplateMgr());
  instanceSlot().reset();
  if (!mgr->Init(encodedText, source)) return nullptr;
  instanceSlot() = std::move(mgr);
  return instanceSlot().get();
}

bool TemplateMgr::Init(const std::optional<std::string>& encodedText, const char* source) {
  // A missing file has already been logged, with its name, by the file utilities.
  const bool ok = encodedText && loadDocument(*encodedText, source);
  if (!ok) WF_ASSERT(false, "read fail, or decode fail");
  return ok;
}

bool TemplateMgr::loadDocument(const std::string& encodedText, const char* source) {
  if (encodedText.empty()) {
    WF_LOG_ERROR(kTag, "%s: empty", source);
    return false;
  }
  const std::string text = CryptMgr::getInstance()->decode(encodedText);
  if (text.empty()) {
    WF_LOG_ERROR(kTag, "%s: cannot be decoded", source);
    return false;
  }
  if (!isCleanText(text)) {
    WF_LOG_ERROR(kTag, "%s: decodes to damaged text (not UTF-8, or control characters)", source);
    return false;
  }
  Json::CharReaderBuilder builder;
  builder["allowComments"] = true;
  builder["collectComments"] = false;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  bool parsed = false;
  try {
    parsed = reader->parse(text.data(), text.data() + text.size(), &document_, &errors);
  } catch (const Json::Exception& e) {  // nesting beyond the reader's stack limit
    errors = e.what();
  }
  if (!parsed) {
    // The reader's report spans lines; one log line reads better.
    for (char& c : errors)
      if (c == '\n') c = ' ';
    while (!errors.empty() && errors.back() == ' ') errors.pop_back();
    WF_LOG_ERROR(kTag, "%s: not valid JSON: %s", source, errors.c_str());
    return false;
  }
  if (!document_.isObject()) {
    // Records are members "<sn>.js"; any other document holds none.
    WF_LOG_ERROR(kTag, "%s: the document is not a JSON object", source);
    return false;
  }
  return true;
}

std::string TemplateMgr::memberName(int sn) {
  char name[24];
  std::snprintf(name, sizeof name, "%d.js", sn);
  return name;
}

const Json::Value& TemplateMgr::getRecord(int sn) const {
  const std::string name = memberName(sn);
  const Json::Value* found = document_.find(name.data(), name.data() + name.size());
  if (!found) return Json::Value::nullSingleton();
  if (!found->isObject() && !found->isNull()) {
    WF_LOG_WARN(kTag, "data/data.dat: record \"%s\" is not an object; defaults used", name.c_str());
    return Json::Value::nullSingleton();
  }
  return *found;
}

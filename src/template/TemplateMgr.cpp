// Loading the data document and looking records up in it.
#include "template/TemplateMgr.h"

#include <cstdio>
#include <memory>

#include "common/CryptMgr.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace {

// Keeps a single registry in one slot and replaces it along one path: the three loaders end in
// install, which empties the slot and refills it only once Init has succeeded. Init decodes the
// text, checks it and hands it to the document; a lookup then goes from number to member name to
// JSON value. A failed load leaves no registry, and a pointer to the previous one is dead after a
// reload or release.
constexpr const char* kTag = "TemplateMgr";
constexpr const char* kDataFile = "data/data.dat";

// A function-local static is built on first use, so callers do not depend on the order of static
// initialisation.
std::unique_ptr<TemplateMgr>& instanceSlot() {
  static std::unique_ptr<TemplateMgr> instance;
  return instance;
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
  // std::make_unique cannot reach the private constructor, hence the plain new.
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
  std::string text = CryptMgr::getInstance()->decode(encodedText);
  if (text.empty()) {
    WF_LOG_ERROR(kTag, "%s: cannot be decoded", source);
    return false;
  }
  // Checked before parsing, so a decode that yields rubbish is reported as damage and not as bad
  // JSON.
  if (!DataDocument::isCleanText(text)) {
    WF_LOG_ERROR(kTag, "%s: decodes to damaged text (not UTF-8, or control characters)", source);
    return false;
  }
  std::string errors;
  switch (document_.load(std::move(text), errors)) {
    case DataDocument::Loaded::ok:
      return true;
    case DataDocument::Loaded::notJson:
      // The reader's report spans lines; one log line reads better.
      for (char& c : errors)
        if (c == '\n') c = ' ';
      while (!errors.empty() && errors.back() == ' ') errors.pop_back();
      WF_LOG_ERROR(kTag, "%s: not valid JSON: %s", source, errors.c_str());
      return false;
    case DataDocument::Loaded::notObject:
      // Records are members "<sn>.js"; any other document holds none.
      WF_LOG_ERROR(kTag, "%s: the document is not a JSON object", source);
      return false;
  }
  return false;
}

std::string TemplateMgr::memberName(int sn) {
  // The longest 32-bit name, "-2147483648.js", takes 14 characters plus the terminator.
  char name[24];
  std::snprintf(name, sizeof name, "%d.js", sn);
  return name;
}

const Json::Value& TemplateMgr::getRecord(int sn) const {
  const std::string name = memberName(sn);
  const Json::Value* found = document_.find(name);
  if (!found) return Json::Value::nullSingleton();
  // A stored null passes without a warning and reads like an absent record; an array, string or
  // number is logged and replaced by null, so readers get an object or null.
  if (!found->isObject() && !found->isNull()) {
    WF_LOG_WARN(kTag, "data/data.dat: record \"%s\" is not an object; defaults used", name.c_str());
    return Json::Value::nullSingleton();
  }
  return *found;
}

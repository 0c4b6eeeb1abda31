// libFuzzer: a data file (encoded or not) is refused or loads, and then every
// record in it reads as every kind of record, never a crash or a JSON assert.
// The document reader is also held to jsoncpp parsing the text whole: the
// same verdict, the same report, the same value for every member.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <json/reader.h>
#include <string>

#include "common/CryptMgr.h"
#include "engine/base/Log.h"
#include "template/DataDocument.h"
#include "template/TemplateBuff.h"
#include "template/TemplateEnemy.h"
#include "template/TemplateEnemylist.h"
#include "template/TemplateEquipment.h"
#include "template/TemplateGame.h"
#include "template/TemplateHero.h"
#include "template/TemplateItem.h"
#include "template/TemplateMgr.h"
#include "template/TemplateScene.h"
#include "template/TemplateSkill.h"
#include "template/TemplateWeapon.h"

namespace {

template <class T>
void readAs(const Json::Value& record) {
  T object;
  TemplateBase& base = object;
  (void)base.ReadJsonImpl(record);
  (void)object.getArmatureFiles();
}

// Every member "<sn>.js" of the document in `plain`, read through the registry.
void readEveryRecord(const TemplateMgr& mgr, const std::string& plain) {
  Json::Value doc;
  Json::CharReaderBuilder builder;
  std::string errors;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  try {
    if (!reader->parse(plain.data(), plain.data() + plain.size(), &doc, &errors) || !doc.isObject()) return;
  } catch (const Json::Exception&) {
    return;
  }
  for (const std::string& name : doc.getMemberNames()) {
    const Json::Value& record = mgr.getRecord(std::atoi(name.c_str()));
    readAs<TemplateBuff>(record);
    readAs<TemplateEnemy>(record);
    readAs<TemplateEnemylist>(record);
    readAs<TemplateEquipment>(record);
    readAs<TemplateGame>(record);
    readAs<TemplateHero>(record);
    readAs<TemplateItem>(record);
    readAs<TemplateScene>(record);
    readAs<TemplateSkill>(record);
    readAs<TemplateWeapon>(record);
  }
}

// Aborts (a finding) when the reader and jsoncpp part ways on `text`.
void compareWithJsoncpp(const std::string& text) {
  Json::CharReaderBuilder builder;
  builder["allowComments"] = true;
  builder["collectComments"] = false;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value expected;
  std::string expectedErrors;
  bool parsed = false;
  try {
    parsed = reader->parse(text.data(), text.data() + text.size(), &expected, &expectedErrors);
  } catch (const Json::Exception& e) {
    expectedErrors = e.what();
  }
  DataDocument document;
  std::string errors;
  const DataDocument::Loaded verdict = document.load(text, errors);
  const DataDocument::Loaded expectedVerdict = !parsed             ? DataDocument::Loaded::notJson
                                               : expected.isObject() ? DataDocument::Loaded::ok
                                                                     : DataDocument::Loaded::notObject;
  if (verdict != expectedVerdict) std::abort();
  if (verdict == DataDocument::Loaded::notJson && errors != expectedErrors) std::abort();
  if (verdict != DataDocument::Loaded::ok) return;
  for (const std::string& name : expected.getMemberNames()) {
    const Json::Value* value = document.find(name);
    if (value == nullptr || *value != expected[name]) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (engine::log::setSink([](engine::LogLevel, const std::string&, const std::string&) {}), true);
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  compareWithJsoncpp(text);
  // The input as the data file itself, then as the plain document inside one
  // (which reaches the record readers far more often).
  if (const TemplateMgr* mgr = TemplateMgr::loadFromEncodedText(text))
    readEveryRecord(*mgr, CryptMgr::getInstance()->decode(text));
  if (const TemplateMgr* mgr = TemplateMgr::loadFromText(text)) readEveryRecord(*mgr, text);
  return 0;
}

// Design records and their registry: the typed readers' accept/ignore rules,
// record defaults, nested records and lists, armature lists, objects derived
// from records, the registry's failure paths, and the shipped content/data.
#include <gtest/gtest.h>
#include <json/json.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/CryptMgr.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/formats/TileMap.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/FontRegistry.h"
#include "engine/render/TextLayout.h"
#include "support/LogCapture.h"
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

namespace fs = std::filesystem;

namespace {

// Checks the design records from the single reader up to the shipped game data. The typed readers
// are fed small JSON literals first; then TemplateMgr builds records from an inline document, from
// scratch data files and finally from the project's content folder. TemplateMgr is one shared
// instance, so a test that loads it must also release it, either in its fixture's TearDown or in
// its own body. The content suites read their sources once into static maps, but load the registry
// afresh for each test. Their checks follow serial numbers from record to record, and the campaign
// suite adds the stage markers of the world map.
Json::Value parse(const std::string& text) {
  Json::CharReaderBuilder builder;
  // newCharReader() hands over ownership of a heap object, hence the unique_ptr.
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value v;
  std::string errors;
  // A non-fatal EXPECT is needed here: gtest's ASSERT macros return without a value and so only
  // compile in void functions. After malformed text the test goes on with whatever the parser left
  // in v.
  EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &v, &errors)) << errors;
  return v;
}

// Reads one ArmatureFile field; exposes the list for the reader tests.
class ArmatureProbe : public TemplateBase {
 public:
  // Two fields, so that one probe can show what happens when the same text is read twice.
  ArmatureFile first, second;
  bool ReadJsonImpl(const Json::Value& json) override {
    read(json, "first", first);
    read(json, "second", second);
    return true;
  }
};

// The JSON kinds as the text writes them; the readers see what the parser made.
const char* kKinds = R"({
  "int": 7, "minint": -2147483648, "maxint": 2147483647, "big": 3000000000,
  "huge": 18446744073709551615, "real": 2.5, "realint": 3.0, "exp": 1e2, "negreal": -0.25,
  "hugereal": 1e60, "numstr": "42", "prefix": "12abc", "blanks": "  -8x", "empty": "",
  "letters": "abc", "overflow": "99999999999", "fstr": "2.5x", "three": "3", "fbig": "1e60",
  "bool": true, "null": null, "arr": [1], "obj": {}
})";

TEST(TemplateReaders, IntAcceptsIntegersAndNumericStringsOnly) {
  // Must stay const: the const operator[] answers a missing key such as "absent" with a null
  // value, while the non-const one would insert a member.
  const Json::Value kinds = parse(kKinds);
  // Differs from all the values a reader should produce, which tells "ignored" from "read as
  // zero": "letters" must end as 0, but "absent" must still be -99.
  const int keep = -99;
  // Strings follow atoi: leading blanks are skipped and reading stops at the first non-digit, so
  // "12abc" gives 12 and "  -8x" gives -8. Numbers are stricter: 3000000000 exceeds INT_MAX and is
  // ignored, and so are 3.0 and 1e2, because the parser makes reals of them although their values
  // are whole.
  const struct {
    const char* key;
    int expected;
  } rows[] = {
      {"int", 7},          {"minint", INT_MIN},    {"maxint", INT_MAX}, {"numstr", 42},
      {"prefix", 12},      {"blanks", -8},         {"empty", 0},        {"letters", 0},
      {"overflow", INT_MAX},  // saturates where atoi would be undefined
      {"big", keep},       {"huge", keep},         {"real", keep},      {"realint", keep},
      {"exp", keep},       {"bool", keep},         {"null", keep},      {"arr", keep},
      {"obj", keep},       {"absent", keep},
  };
  for (const auto& r : rows) {
    // Reset for each row; otherwise a row that should be ignored would be compared with the result
    // of the row before.
    int field = keep;
    TemplateBase::getJsonVal(kinds[r.key], field);
    EXPECT_EQ(field, r.expected) << r.key;
  }
}

TEST(TemplateReaders, FloatAcceptsRealsAndStringsButNotIntegers) {
  const Json::Value kinds = parse(kKinds);
  const float keep = -1.5f;
  // 1e60 lies far above the largest float, about 3.4e38, and is expected as infinity whether it is
  // written as a number or as a string.
  const float inf = std::numeric_limits<float>::infinity();
  // The mirror image of the integer rules: 3.0 and 1e2 are reals and are read, while the integers
  // 7 and -2147483648 leave the field alone. A data file must therefore write 1.0 or "1", not 1,
  // in a float field.
  const struct {
    const char* key;
    float expected;
  } rows[] = {
      {"realint", 3.0f}, {"three", 3.0f},   {"real", 2.5f},   {"exp", 100.0f},
      {"negreal", -0.25f}, {"fstr", 2.5f},  {"empty", 0.0f},  {"letters", 0.0f},
      {"hugereal", inf}, {"fbig", inf},     {"int", keep},    {"minint", keep},
      {"bool", keep},    {"null", keep},    {"arr", keep},    {"absent", keep},
  };
  for (const auto& r : rows) {
    float field = keep;
    TemplateBase::getJsonVal(kinds[r.key], field);
    // Exact comparison works because the finite values used here, such as 2.5, -0.25 and 100, have
    // exact float representations.
    EXPECT_EQ(field, r.expected) << r.key;
  }
}

TEST(TemplateReaders, StringAcceptsStringsOnly) {
  const Json::Value kinds = parse(kKinds);
  const struct {
    const char* key;
    const char* expected;
  } rows[] = {{"prefix", "12abc"}, {"empty", ""},     {"int", "keep"}, {"real", "keep"},
              {"bool", "keep"},    {"null", "keep"},  {"arr", "keep"}, {"absent", "keep"}};
  for (const auto& r : rows) {
    // Starts non-empty, so that reading the empty string can be told from leaving the field
    // untouched.
    std::string field = "keep";
    TemplateBase::getJsonVal(kinds[r.key], field);
    EXPECT_EQ(field, r.expected) << r.key;
  }
}

TEST(TemplateReaders, ListsKeepPositionsAndIgnoreNonArrays) {
  // Starts with one element to show that reading a list appends to it and does not replace what is
  // there.
  std::vector<int> ints{5};
  TemplateBase::getJsonVal(parse(R"([1, "2", "3x", true, 2.5, null, -4, 4000000000])"), ints);
  // The 5 was there before; the eight elements add 1, 2, 3, 0, 0, 0, -4, 0. An element that cannot
  // be read as an int (true, 2.5, null, 4000000000) becomes 0 instead of being dropped, so the
  // later ones keep their positions.
  EXPECT_EQ(ints, (std::vector<int>{5, 1, 2, 3, 0, 0, 0, -4, 0}));
  std::vector<std::string> texts;
  TemplateBase::getJsonVal(parse(R"(["a", 5, "b"])"), texts);
  // The number 5 is no string and leaves an empty text in its place, which keeps "b" at index 2.
  EXPECT_EQ(texts, (std::vector<std::string>{"a", "", "b"}));
  std::vector<int> untouched;
  TemplateBase::getJsonVal(Json::Value(3), untouched);
  // An object is not taken for a list even when its key looks like an index.
  TemplateBase::getJsonVal(parse(R"({"0": 1})"), untouched);
  EXPECT_TRUE(untouched.empty());
}

TEST(TemplateReaders, ArmatureFileAppendsEveryStringRead) {
  ArmatureProbe probe;
  probe.ReadJsonImpl(parse(R"({"first": "enemy/dust_raider", "second": "enemy/dust_raider"})"));
  EXPECT_EQ(probe.first, "enemy/dust_raider");
  // The list gets one entry per field read and does not merge equal names, so code that loads from
  // it must cope with duplicates.
  EXPECT_EQ(probe.getArmatureFiles(), (std::vector<std::string>{"enemy/dust_raider", "enemy/dust_raider"}));

  ArmatureProbe ignored;
  // A plain assignment sets the text without adding to the list; only reading through the record
  // does that, which is why the list is still empty below.
  ignored.first = "kept";
  ignored.ReadJsonImpl(parse(R"({"first": 5, "second": null})"));
  EXPECT_EQ(ignored.first, "kept");
  EXPECT_TRUE(ignored.getArmatureFiles().empty());
}

TEST(TemplateReaders, ArmatureNameIsTheTextAfterTheFirstSlash) {
  // Only the first slash splits, so "a/b/c" gives "b/c". Without a slash the whole text is the
  // name, and with nothing after it ("trail/") the name is empty.
  const struct {
    const char *path, *name;
  } rows[] = {{"moxing/zhujue", "zhujue"}, {"a/b/c", "b/c"}, {"spark", "spark"},
              {"", ""},                   {"/lead", "lead"}, {"trail/", ""}};
  for (const auto& r : rows) EXPECT_EQ(ArmatureFile(r.path).getName(), r.name) << r.path;
}

// A document with one record of each kind, some fields left out on purpose.
const char* kDocument = R"({
  // comments are allowed in the data document
  "1.js": {"sn": 1, "ShowName": "Test Game", "HeroUnLock": {"PlayerEnergyMAX": 30, "PlayerEnergyIncSpeed": 360},
           "loadingText": ["one", "two"], "initScene": 30045, "AllWeapons": [40003, 40001, 40002],
           "AllEquips": [44002, 44001], "AllItem": [43002, 43001, 43003], "MoneyAudio": ["c1", "c2"],
           "PlayerGuides": [{"SN": 11, "Content": "go", "NextSN": 12, "Memo": "m"}, {"SN": 12, "NextSN": 0}],
           "EnemyAttackBuff": 42005, "NDayLoginInfo": [{"AddMoney": 100}, {"AddMoney": 300}, {"AddMoney": 200}]},
  "10001.js": {"sn": 10001, "ShowName": "Mara", "Model": "moxing/zhujue", "ModelScale": 0.5,
               "phyAroundBox": {"width": 80, "height": 140}, "initHP": 600, "DeafultWeapon": 40001,
               "LevelUp": [{"HeroLevel": 1, "Hp": 600}, {"HeroLevel": 2, "Hp": 700, "Money": 800}]},
  "20001.js": {"sn": 20001, "Model": "enemy/raider", "ModelScale": 1, "initHP": "120",
               "QTE": [{"HP": 50, "Timespan": 3000}, {"HP": 20}],
               "DropGroup": [{"dropType": 3, "rate": 1.0, "num": 30}, {"dropType": 0, "rate": 0.05, "num": 43001}]},
  "20002.js": {"sn": 20002, "ModelScale": "1", "IsFly": 2, "AIScript": "EnemyAI_Land_Boss"},
  "21001.js": {"sn": 21001, "RandomEnemy": [20002, 20001, 20002],
               "EnemyKind": [{"Arm": 20002, "BirthTime": 9000}, {"Arm": 20001, "BirthTime": 100, "IsQte": 1}]},
  "40001.js": {"sn": 40001, "CastEffect": "effect/muzzle", "WeaponLevelUp": [{"Level": 1, "Skill": 41001}, {"Level": 2, "Skill": 41002, "Money": 1200}]},
  "40002.js": {"sn": 40002, "CastEffectScale": 0.8},
  "41001.js": {"sn": 41001, "FocusTargetType": 2, "HitLightEffect": "effect/spark", "BUFF": 42001, "IsCharge": 1,
               "Charge": {"MaxTimespan": 1500, "Effect": "effect/glow", "EffectScale": 1.2},
               "OverHeat": {"MaxOverHeatValue": 100, "HeatUpVelocity": 25.0},
               "ChildObject": {"Model": "bullet/shell", "Count": 3, "IsBoom": 1},
               "Range": {"RangeType": 2, "Effect": "particle/cone.plist"}},
  "41002.js": {"sn": 41002},
  "42001.js": {"sn": 42001, "ContinueLightEffect": "buff/scorch",
               "BuffEffect": [{"BuffEffectType": 10, "LuaScript": "damage_fire"}, {"BuffEffectType": 1, "Probability": 30}]},
  "43001.js": {"sn": 43001, "ShowName": "Medkit", "ItemSkill": 41101},
  "44001.js": {"sn": 44001, "EquipmentLevel": [{"level": 2, "buff": 42010}, {"level": 1, "buff": 42009, "effect_explain": "Defence +5"}]},
  "30045.js": {"sn": 30045, "EnemyList": 21001, "enemyCreatePeroid": 9000},
  "30035.js": {"sn": 30035, "GainItems": [{"Item": 43002, "Probability": 40}, {"Item": 43001}]},
  /* broken shapes: each must read as defaults, never crash */
  "50.js": 5,
  "51.js": {"sn": 51, "LevelUp": {"HeroLevel": 1}, "phyAroundBox": [1, 2]},
  "52.js": {"sn": 52, "Charge": "fast", "ChildObject": [], "Range": 3, "BuffEffect": "x"},
  "53.js": {"sn": 53, "EnemyKind": [7, {"Arm": 20001}]}
})";

// Gives each test a registry freshly loaded from kDocument and drops it afterwards, so that later
// suites can load their own data.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(TemplateMgr::loadFromText(kDocument), nullptr); }
  void TearDown() override { TemplateMgr::release(); }

  template <class T>
  static std::unique_ptr<T> build(int sn) {
    // get<T>() returns an object the caller owns, and the unique_ptr deletes it. A
    // reference-counted class must not go through here; it is given back with release(), as the
    // TestHero test does.
    return std::unique_ptr<T>(TemplateMgr::getInstance()->get<T>(sn));
  }
};

TEST_F(RegistryTest, AbsentRecordHasConstructorDefaults) {
  const int absent = 99999;
  EXPECT_EQ(TemplateMgr::memberName(absent), "99999.js");
  auto enemy = build<TemplateEnemy>(absent);
  // A missing serial number yields an object, not null. Callers recognise it by getSN() being 0,
  // so 0 cannot serve as the number of a real record.
  ASSERT_NE(enemy, nullptr);
  EXPECT_EQ(enemy->getSN(), 0);
  EXPECT_EQ(enemy->isFly, 1);
  EXPECT_EQ(enemy->canQte, 1);
  EXPECT_EQ(enemy->aiScript, "EnemyAI_Init");
  EXPECT_EQ(enemy->modelScale, 0.0f);
  EXPECT_TRUE(enemy->getArmatureFiles().empty());

  auto weapon = build<TemplateWeapon>(absent);
  EXPECT_EQ(weapon->castEffectScale, 1.0f);
  EXPECT_EQ(weapon->isAutoFire, 2);

  auto skill = build<TemplateSkill>(absent);
  EXPECT_EQ(skill->getSN(), 0);
  // These six flags default to 2, and the content tests below treat 1 as "on". Code must compare
  // with 1; testing for non-zero would take the default as set.
  for (int flag : {skill->isCastShake, skill->isHitShake, skill->isCharge, skill->isOverHeatProtect,
                   skill->childObject.isBoom, skill->childObject.canHit})
    EXPECT_EQ(flag, 2);
  EXPECT_EQ(skill->childObject.count, 1);

  EXPECT_EQ(build<TemplateBuff>(absent)->isForever, 2);
  EXPECT_EQ(build<TemplateHero>(absent)->getSN(), 0);
  EXPECT_EQ(build<TemplateItem>(absent)->getSN(), 0);
  EXPECT_EQ(build<TemplateEquipment>(absent)->getSN(), 0);
  EXPECT_EQ(build<TemplateScene>(absent)->getSN(), 0);
  EXPECT_EQ(build<TemplateEnemylist>(absent)->getSN(), 0);
  auto game = build<TemplateGame>(absent);
  EXPECT_EQ(game->getSN(), 0);
  EXPECT_EQ(game->heroUnLock.playerEnergyMAX, 0);
  EXPECT_TRUE(game->allWeapons.empty());
  EXPECT_TRUE(game->nDayLoginInfo.empty());
}

TEST_F(RegistryTest, AbsentFieldsKeepDefaultsAndMistypedFloatsAreIgnored) {
  auto raider = build<TemplateEnemy>(20001);
  EXPECT_EQ(raider->getSN(), 20001);
  EXPECT_EQ(raider->modelScale, 0.0f);  // written as the integer 1
  EXPECT_EQ(raider->initHP, 120);       // written as a string
  EXPECT_EQ(raider->isFly, 1);
  EXPECT_EQ(raider->aiScript, "EnemyAI_Init");
  auto boss = build<TemplateEnemy>(20002);
  EXPECT_EQ(boss->modelScale, 1.0f);  // "1"
  EXPECT_EQ(boss->isFly, 2);
  EXPECT_EQ(boss->aiScript, "EnemyAI_Land_Boss");

  EXPECT_EQ(build<TemplateWeapon>(40001)->castEffectScale, 1.0f);
  // 0.8 has no exact float form, yet equality holds because the value read and the literal 0.8f
  // round to the same float.
  EXPECT_EQ(build<TemplateWeapon>(40002)->castEffectScale, 0.8f);

  // A skill without its nested records still has all four, with their defaults.
  auto bare = build<TemplateSkill>(41002);
  EXPECT_EQ(bare->getSN(), 41002);
  EXPECT_EQ(bare->childObject.count, 1);
  EXPECT_EQ(bare->childObject.isBoom, 2);
  EXPECT_EQ(bare->charge.maxTimespan, 0);
  EXPECT_EQ(bare->range.rangeType, 0);
  EXPECT_EQ(bare->overHeat.heatUpVelocity, 0.0f);

  auto buff = build<TemplateBuff>(42001);
  ASSERT_EQ(buff->buffEffect.size(), 2u);
  EXPECT_EQ(buff->buffEffect[0].buffEffectType, 10);
  EXPECT_EQ(buff->buffEffect[0].luaScript, "damage_fire");
  // The first effect leaves out Probability and gets 100. The same key in a scene's GainItems
  // defaults to 0 instead, as the next test shows.
  EXPECT_EQ(buff->buffEffect[0].probability, 100);
  EXPECT_EQ(buff->buffEffect[1].probability, 30);

  auto list = build<TemplateEnemylist>(21001);
  ASSERT_EQ(list->enemyKind.size(), 2u);
  // The first entry has no IsQte and falls back to 2; only the second one sets it to 1.
  EXPECT_EQ(list->enemyKind[0].isQte, 2);
  EXPECT_EQ(list->enemyKind[1].isQte, 1);

  EXPECT_TRUE(build<TemplateScene>(30045)->gainItems.empty());
  EXPECT_EQ(build<TemplateScene>(30045)->enemyCreatePeroid, 9000);
}

TEST_F(RegistryTest, NestedRecordsAndListsKeepFileOrder) {
  auto hero = build<TemplateHero>(10001);
  EXPECT_EQ(hero->phyAroundBox.width, 80);
  EXPECT_EQ(hero->phyAroundBox.height, 140);
  EXPECT_EQ(hero->deafultWeapon, 40001);
  ASSERT_EQ(hero->levelUp.size(), 2u);
  EXPECT_EQ(hero->levelUp[1].heroLevel, 2);
  EXPECT_EQ(hero->levelUp[1].money, 800);

  auto raider = build<TemplateEnemy>(20001);
  ASSERT_EQ(raider->qte.size(), 2u);
  EXPECT_EQ(raider->qte[0].hp, 50);
  // The second QTE entry gives only HP, so its missing Timespan reads as 0 and does not take over
  // the 3000 of the entry before it.
  EXPECT_EQ(raider->qte[1].timespan, 0);
  ASSERT_EQ(raider->dropGroup.size(), 2u);
  EXPECT_EQ(raider->dropGroup[0].dropType, 3);
  EXPECT_EQ(raider->dropGroup[0].rate, 1.0f);
  EXPECT_EQ(raider->dropGroup[1].num, 43001);

  EXPECT_EQ(build<TemplateEnemylist>(21001)->randomEnemy, (std::vector<int>{20002, 20001, 20002}));
  EXPECT_EQ(build<TemplateEnemylist>(21001)->enemyKind[0].birthTime, 9000);  // not sorted here
  EXPECT_EQ(build<TemplateWeapon>(40001)->weaponLevelUp[1].money, 1200);
  // The document lists level 2 before level 1, and the reader keeps that order. An index therefore
  // matches a level only if the data is written in level order, which the content tests demand of
  // the shipped files.
  EXPECT_EQ(build<TemplateEquipment>(44001)->equipmentLevel[0].level, 2);
  EXPECT_EQ(build<TemplateEquipment>(44001)->equipmentLevel[1].effectExplain, "Defence +5");
  auto stage = build<TemplateScene>(30035);
  ASSERT_EQ(stage->gainItems.size(), 2u);
  EXPECT_EQ(stage->gainItems[0].item, 43002);
  // An entry without Probability reads as 0 here, which the campaign tests reject in shipped
  // stages.
  EXPECT_EQ(stage->gainItems[1].probability, 0);

  auto game = build<TemplateGame>(1);
  EXPECT_EQ(game->getSN(), 1);
  EXPECT_EQ(game->heroUnLock.playerEnergyIncSpeed, 360);
  // Kept as written, not sorted. Order carries meaning: the tutorial checks below look at the
  // front entry of the weapon and equipment lists.
  EXPECT_EQ(game->allWeapons, (std::vector<int>{40003, 40001, 40002}));
  EXPECT_EQ(game->allEquips, (std::vector<int>{44002, 44001}));
  EXPECT_EQ(game->allItem, (std::vector<int>{43002, 43001, 43003}));
  EXPECT_EQ(game->loadingText, (std::vector<std::string>{"one", "two"}));
  ASSERT_EQ(game->nDayLoginInfo.size(), 3u);
  EXPECT_EQ(game->nDayLoginInfo[1].addMoney, 300);
  ASSERT_EQ(game->playerGuides.size(), 2u);
  EXPECT_EQ(game->playerGuides[0].sn, 11);
  EXPECT_EQ(game->playerGuides[0].content, "go");
  EXPECT_EQ(game->playerGuides[1].nextSN, 0);
  EXPECT_EQ(game->playerGuides[0].getSN(), 0);  // a step number, not a record's
}

TEST_F(RegistryTest, EachRecordKeepsItsOwnArmatureList) {
  auto skill = build<TemplateSkill>(41001);
  // The skill's own list holds only its direct fields. Files named by its charge, child object and
  // range sit in the lists of those nested records, so code gathering what a skill needs has to
  // ask each of them.
  EXPECT_EQ(skill->getArmatureFiles(), (std::vector<std::string>{"effect/spark"}));
  EXPECT_EQ(skill->charge.getArmatureFiles(), (std::vector<std::string>{"effect/glow"}));
  EXPECT_EQ(skill->childObject.getArmatureFiles(), (std::vector<std::string>{"bullet/shell"}));
  // The text is listed as it stands, even when it names a particle .plist; the reader does not
  // check what kind of file it is.
  EXPECT_EQ(skill->range.getArmatureFiles(), (std::vector<std::string>{"particle/cone.plist"}));
  EXPECT_EQ(skill->charge.effect.getName(), "glow");
  EXPECT_EQ(skill->childObject.count, 3);
  EXPECT_EQ(skill->overHeat.heatUpVelocity, 25.0f);

  // Two objects from one record: one entry each, lists independent.
  auto first = build<TemplateHero>(10001);
  auto second = build<TemplateHero>(10001);
  EXPECT_EQ(first->getArmatureFiles(), (std::vector<std::string>{"moxing/zhujue"}));
  EXPECT_EQ(second->getArmatureFiles(), (std::vector<std::string>{"moxing/zhujue"}));
  EXPECT_TRUE(first->phyAroundBox.getArmatureFiles().empty());
  // Clears one object's rows to prove that the other holds its own copy and that they do not share
  // the registry's data.
  first->levelUp.clear();
  EXPECT_EQ(second->levelUp.size(), 2u);
  EXPECT_EQ(build<TemplateBuff>(42001)->getArmatureFiles(), (std::vector<std::string>{"buff/scorch"}));
}

// Game objects pair an engine base with their record, as Hero will.
class TestHero : public engine::Ref, public TemplateHero {
 public:
  // Not part of the record. The test checks that a derived class's own initialiser survives the
  // reading.
  float walkSpeed = 12.5f;
};

// Declines whatever it is given, to exercise the path on which get() must destroy the object and
// return null. Counting destructor calls shows that the object was neither leaked nor deleted
// twice.
class RefusingRecord : public TemplateBase {
 public:
  // Returns a reference to a function-local static, which lets the destructor raise the count and
  // the test set it back.
  static int& destroyed() {
    static int count = 0;
    return count;
  }
  ~RefusingRecord() override { ++destroyed(); }
  bool ReadJsonImpl(const Json::Value&) override { return false; }
};

TEST_F(RegistryTest, BuildsClassesDerivedFromRecordsAndDropsRefusedOnes) {
  // Held as a raw pointer because the class is reference-counted: it starts with one reference,
  // and the release() below gives that one up and destroys it.
  TestHero* hero = TemplateMgr::getInstance()->get<TestHero>(10001);
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->getSN(), 10001);
  EXPECT_EQ(hero->showName, "Mara");
  EXPECT_EQ(hero->modelScale, 0.5f);
  EXPECT_EQ(hero->walkSpeed, 12.5f);
  EXPECT_EQ(hero->getReferenceCount(), 1u);  // the caller's one reference
  hero->release();

  // The counter outlives the test, so it is reset here for runs that repeat the test in one
  // process.
  RefusingRecord::destroyed() = 0;
  EXPECT_EQ(TemplateMgr::getInstance()->get<RefusingRecord>(10001), nullptr);
  EXPECT_EQ(RefusingRecord::destroyed(), 1);
}

TEST_F(RegistryTest, BrokenShapesReadAsDefaultsWithAWarning) {
  // Has to exist before the records are built, since the warnings are logged while they are being
  // read.
  LogCapture log;
  EXPECT_EQ(build<TemplateHero>(50)->getSN(), 0);
  EXPECT_TRUE(log.mentions("\"50.js\" is not an object"));

  auto hero = build<TemplateHero>(51);
  // Only the misshapen members fall back to defaults; the valid sn beside them is still read.
  EXPECT_EQ(hero->getSN(), 51);
  EXPECT_TRUE(hero->levelUp.empty());
  EXPECT_EQ(hero->phyAroundBox.width, 0);
  EXPECT_TRUE(log.mentions("\"LevelUp\" should be a list"));

  auto skill = build<TemplateSkill>(52);
  // Charge is a string and ChildObject a list here, yet both nested records exist with their
  // constructor values, a count of 1 and a timespan of 0.
  EXPECT_EQ(skill->childObject.count, 1);
  EXPECT_EQ(skill->charge.maxTimespan, 0);
  // The same record 52 is now read as a buff. The class asked for decides which members are looked
  // up; the record itself does not state its kind.
  EXPECT_TRUE(build<TemplateBuff>(52)->buffEffect.empty());

  // A non-object element still takes its place, as a default record.
  auto list = build<TemplateEnemylist>(53);
  ASSERT_EQ(list->enemyKind.size(), 2u);
  EXPECT_EQ(list->enemyKind[0].arm, 0);
  EXPECT_EQ(list->enemyKind[1].arm, 20001);
  // Broken data may cause warnings but no assertion. This goes over all the lines captured since
  // the start of the test.
  for (const auto& l : log.lines) EXPECT_NE(l.tag, engine::kAssertTag) << l.text;
}

// The registry's own file handling: a private resource root per test.
class RegistryLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedRoot_ = engine::FileUtils::getInstance()->getResourceRoot();
    // The process id keeps test programs that run at the same time out of each other's directory.
    root_ = fs::temp_directory_path() / ("wf_template_test_" + std::to_string(::getpid()));
    fs::create_directories(root_ / "data");
    engine::FileUtils::getInstance()->setResourceRoot(root_.string());
  }
  void TearDown() override {
    // The root is process-wide state, so it goes back to the saved path before the directory it
    // points to is deleted.
    engine::FileUtils::getInstance()->setResourceRoot(savedRoot_);
    // The error_code overload reports a failed removal here instead of throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  void writeDataFile(const std::string& content) {
    // The temporary stream is closed at the end of this statement, so the content is on disk
    // before the registry opens the file. Opening it also truncates an earlier version.
    std::ofstream(root_ / "data" / "data.dat", std::ios::binary) << content;
  }
  static void expectLoadFailureLogged(const LogCapture& log) {
    EXPECT_TRUE(log.hasText("Assert failed: read fail, or decode fail"));
    // Only the prefix is compared, because the source line number that follows it shifts with
    // edits.
    EXPECT_TRUE(log.hasPrefix(engine::kAssertTag, "TemplateMgr function:Init line:"));
  }

  fs::path root_;
  std::string savedRoot_;
};

TEST_F(RegistryLoadTest, LoadsTheEncodedDataFileFromTheResourceRoot) {
  // The loader expects encoded text; the failure table in the next test shows that the same kind
  // of JSON written plainly is refused.
  writeDataFile(CryptMgr::getInstance()->encode(R"({"1.js": {"sn": 1, "initScene": 30045}})"));
  TemplateMgr* mgr = TemplateMgr::getInstance();
  ASSERT_NE(mgr, nullptr);
  EXPECT_EQ(TemplateMgr::getInstance(), mgr);  // loaded once, kept
  std::unique_ptr<TemplateGame> game(mgr->get<TemplateGame>(1));
  EXPECT_EQ(game->initScene, 30045);
  // This fixture's TearDown does not release the registry. An instance left here would be returned
  // to later tests in place of their own data.
  TemplateMgr::release();
}

TEST_F(RegistryLoadTest, FailedLoadsLogTheAssertionAndTheNextCallRetries) {
  // 3000 nested lists go beyond JsonCpp's default stack limit of 1000, which it reports by
  // throwing. The load has to end in the same null result as the other bad files.
  std::string deep(3000, '[');
  deep += std::string(3000, ']');
  const struct {
    const char* what;
    std::optional<std::string> file;  // nullopt: no data file at all
  } rows[] = {
      {"missing file", std::nullopt},
      {"empty file", std::string()},
      {"undecodable text", std::string("@@@@ not our alphabet @@@@")},
      {"plain JSON", std::string(R"({"1.js": {"sn": 1}})")},
      {"encoded non-JSON", CryptMgr::getInstance()->encode("this is not json")},
      {"encoded JSON that is not an object", CryptMgr::getInstance()->encode("[1, 2, 3]")},
      {"encoded JSON nested too deep", CryptMgr::getInstance()->encode(deep)},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    std::error_code ec;
    // Removes the previous row's file, so that the row without a file really finds none.
    fs::remove(root_ / "data" / "data.dat", ec);
    if (r.file) writeDataFile(*r.file);
    // A new capture per row; otherwise the message of an earlier row could satisfy the check for
    // this one.
    LogCapture log;
    // A failed load must leave no half-made instance behind. That is why each row, and the
    // repaired file at the end, triggers a new attempt.
    EXPECT_EQ(TemplateMgr::getInstance(), nullptr);
    expectLoadFailureLogged(log);
  }
  // The same failure through the test seams.
  {
    LogCapture log;
    EXPECT_EQ(TemplateMgr::loadFromEncodedText("{\"1.js\": {}}"), nullptr);
    expectLoadFailureLogged(log);
  }
  // A repaired file loads on the next call.
  writeDataFile(CryptMgr::getInstance()->encode(R"({"1.js": {"sn": 1}})"));
  ASSERT_NE(TemplateMgr::getInstance(), nullptr);
  TemplateMgr::release();
}

// Relies on no instance being left over: RegistryTest and ContentTest release theirs in TearDown,
// and the load tests do so in their bodies.
TEST(Registry, ReleaseWithoutInstanceAsserts) {
  LogCapture log;
  TemplateMgr::release();
  EXPECT_TRUE(log.hasText("Assert failed: must getInstance() first"));
  EXPECT_TRUE(log.hasPrefix(engine::kAssertTag, "TemplateMgr function:release line:"));
}

// ---- The shipped design data (content/data) ----

const char* const kContentFiles[] = {"game.json",   "heroes.json", "enemies.json", "enemylists.json",
                                     "weapons.json", "skills.json", "buffs.json",  "items.json",
                                     "equipment.json", "scenes.json"};

// Float fields; a JSON integer there would be silently ignored.
const std::set<std::string> kFloatKeys = {"ModelScale", "CastEffectScale", "HitLightEffectScale", "EffectScale",
                                          "DoubleDamageProbability", "HeatUpVelocity", "CoolDownVelocity", "rate"};

// Walks lists and objects to any depth and looks at keys by name wherever they occur. The label is
// passed down unchanged, so a failure names the file, record and key but not the path between
// them.
void expectFloatsWrittenAsReals(const Json::Value& v, const std::string& where) {
  if (v.isArray()) {
    for (const auto& e : v) expectFloatsWrittenAsReals(e, where);
  } else if (v.isObject()) {
    for (const auto& key : v.getMemberNames()) {
      const Json::Value& m = v[key];
      if (kFloatKeys.count(key)) {
        // Compares the exact type because JsonCpp's isDouble() also accepts integers. 1.0 and "1"
        // pass, while 1 fails, as the float reader would ignore it.
        EXPECT_TRUE(m.isString() || m.type() == Json::realValue) << where << " " << key;
      }
      expectFloatsWrittenAsReals(m, where);
    }
  }
}

class ContentTest : public ::testing::Test {
 protected:
  // Runs once per suite and merges the ten content files into one document keyed like the packed
  // data, noting for each serial number which file it came from.
  static void SetUpTestSuite() {
    const fs::path dir = fs::path(WF_SOURCE_DIR) / "content" / "data";
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    // Makes leftover text after the closing bracket an error, so a list that is closed too early
    // does not silently lose its remaining records.
    builder["failIfExtra"] = true;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    document() = Json::Value(Json::objectValue);
    for (const char* file : kContentFiles) {
      std::ifstream in(dir / file, std::ios::binary);
      ASSERT_TRUE(in) << file;
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      Json::Value records;
      std::string errors;
      ASSERT_TRUE(reader->parse(text.data(), text.data() + text.size(), &records, &errors)) << file << ": " << errors;
      ASSERT_TRUE(records.isArray()) << file;
      for (const auto& record : records) {
        ASSERT_TRUE(record.isObject()) << file;
        // Must come before asInt(), which throws on a string. The check also catches a record
        // without sn, whose lookup gives null.
        ASSERT_EQ(record["sn"].type(), Json::intValue) << file;
        const int sn = record["sn"].asInt();
        // 0 is reserved: an unread record reports it, and links such as BUFF, PreRound and next0
        // use it for "none".
        ASSERT_GT(sn, 0) << file;
        // Numbers must be unique across all the files, not just within one, because the records
        // share a single document in which a later one would replace an earlier one.
        ASSERT_TRUE(kinds().emplace(sn, file).second) << file << ": serial number " << sn << " is used twice";
        expectFloatsWrittenAsReals(record, std::string(file) + " " + std::to_string(sn));
        document()[TemplateMgr::memberName(sn)] = record;
      }
    }
  }
  void SetUp() override {
    Json::StreamWriterBuilder writer;
    // The merged document is written back to text and parsed again. The writer keeps the decimal
    // point of 1.0, so float fields remain reals and are not ignored by the reader.
    ASSERT_NE(TemplateMgr::loadFromText(Json::writeString(writer, document())), nullptr);
  }
  void TearDown() override { TemplateMgr::release(); }

  static Json::Value& document() {
    static Json::Value doc;
    return doc;
  }
  // Maps each serial number to its file. A std::map iterates in ascending key order, which
  // serials() passes on and other tests rely on.
  static std::map<int, std::string>& kinds() {
    static std::map<int, std::string> k;
    return k;
  }
  template <class T>
  static std::unique_ptr<T> build(int sn) {
    return std::unique_ptr<T>(TemplateMgr::getInstance()->get<T>(sn));
  }
  // `sn` names a record of the file `file`.
  static void expectKind(int sn, const std::string& file, const std::string& from) {
    // 0 is not in the map and fails here, so callers test an optional link for 0 before they ask.
    const auto it = kinds().find(sn);
    EXPECT_TRUE(it != kinds().end() && it->second == file) << from << " names " << sn << ", not a record of " << file;
  }
  // Returns the numbers in ascending order, whatever their order in the file; front() is the
  // lowest one.
  static std::vector<int> serials(const std::string& file) {
    std::vector<int> out;
    for (const auto& [sn, f] : kinds())
      if (f == file) out.push_back(sn);
    return out;
  }
};

TEST_F(ContentTest, EveryRecordReadsAsItsKind) {
  EXPECT_EQ(serials("game.json"), (std::vector<int>{1}));
  for (const auto& [sn, file] : kinds()) {
    SCOPED_TRACE(file + " " + std::to_string(sn));
    // Stays -1 if a file has no matching line below, which then fails the comparison. A new
    // content file therefore needs its own line here.
    int read = -1;
    if (file == "game.json") read = build<TemplateGame>(sn)->getSN();
    if (file == "heroes.json") read = build<TemplateHero>(sn)->getSN();
    if (file == "enemies.json") read = build<TemplateEnemy>(sn)->getSN();
    if (file == "enemylists.json") read = build<TemplateEnemylist>(sn)->getSN();
    if (file == "weapons.json") read = build<TemplateWeapon>(sn)->getSN();
    if (file == "skills.json") read = build<TemplateSkill>(sn)->getSN();
    if (file == "buffs.json") read = build<TemplateBuff>(sn)->getSN();
    if (file == "items.json") read = build<TemplateItem>(sn)->getSN();
    if (file == "equipment.json") read = build<TemplateEquipment>(sn)->getSN();
    if (file == "scenes.json") read = build<TemplateScene>(sn)->getSN();
    EXPECT_EQ(read, sn);
  }
}

TEST_F(ContentTest, SerialNumbersPointAtRecordsOfTheRightKind) {
  auto game = build<TemplateGame>(1);
  expectKind(game->initScene, "scenes.json", "initScene");
  EXPECT_EQ(game->initScene, 30045);
  for (int sn : game->allWeapons) expectKind(sn, "weapons.json", "AllWeapons");
  for (int sn : game->allEquips) expectKind(sn, "equipment.json", "AllEquips");
  for (int sn : game->allItem) expectKind(sn, "items.json", "AllItem");
  // The loop above shows that the listed numbers are weapons; with no repeats in the list, equal
  // counts also show that none was left out.
  EXPECT_EQ(game->allWeapons.size(), serials("weapons.json").size());
  for (int sn : {game->enemyHealthBuff, game->enemyAttackBuff, game->enemyDefenceBuff})
    expectKind(sn, "buffs.json", "enemy buffs");

  for (int sn : serials("heroes.json")) {
    auto hero = build<TemplateHero>(sn);
    expectKind(hero->deafultWeapon, "weapons.json", "DeafultWeapon");
    expectKind(hero->bigSkill, "skills.json", "BigSkill");
  }
  for (int sn : serials("weapons.json")) {
    auto weapon = build<TemplateWeapon>(sn);
    for (const auto& row : weapon->weaponLevelUp) expectKind(row.skill, "skills.json", "WeaponLevelUp");
  }
  for (int sn : serials("skills.json")) {
    const int buff = build<TemplateSkill>(sn)->buff;
    if (buff != 0) expectKind(buff, "buffs.json", "BUFF of " + std::to_string(sn));
  }
  for (int sn : serials("items.json")) expectKind(build<TemplateItem>(sn)->itemSkill, "skills.json", "ItemSkill");
  for (int sn : serials("equipment.json")) {
    auto equipment = build<TemplateEquipment>(sn);
    for (const auto& row : equipment->equipmentLevel) expectKind(row.buff, "buffs.json", "EquipmentLevel");
  }
  for (int sn : serials("enemies.json")) {
    auto enemy = build<TemplateEnemy>(sn);
    if (enemy->commonKill != 0) expectKind(enemy->commonKill, "skills.json", "CommonKill");
    for (const auto& drop : enemy->dropGroup) {
      // The drop type decides what num means: an item's serial number for 0, an equipment's for 1.
      // For other types it is not checked as a link; the sample document has a type 3 drop with a
      // num of 30.
      if (drop.dropType == 0) expectKind(drop.num, "items.json", "DropGroup");
      if (drop.dropType == 1) expectKind(drop.num, "equipment.json", "DropGroup");
    }
  }
  for (int sn : serials("enemylists.json")) {
    auto list = build<TemplateEnemylist>(sn);
    for (int enemy : list->randomEnemy) expectKind(enemy, "enemies.json", "RandomEnemy");
    for (const auto& kind : list->enemyKind) expectKind(kind.arm, "enemies.json", "EnemyKind");
  }
  for (int sn : serials("scenes.json")) {
    auto stage = build<TemplateScene>(sn);
    expectKind(stage->enemyList, "enemylists.json", "EnemyList");
    if (stage->preRound != 0) expectKind(stage->preRound, "scenes.json", "PreRound");
    for (const auto& gain : stage->gainItems) expectKind(gain.item, "items.json", "GainItems");
    // The stage is won by its end enemy, so its list must place one.
    bool placed = false;
    auto list = build<TemplateEnemylist>(stage->enemyList);
    for (const auto& kind : list->enemyKind) placed |= kind.arm == stage->endEnemy;
    EXPECT_TRUE(placed) << "stage " << sn << " never places its end enemy";
  }
  expectKind(30035, "scenes.json", "the tutorial stage");
}

// ---- The campaign: the world map's road and what the stages hand out ----

// One stage marker of content/map/world.tmx, as the map screen reads it.
struct MapStage {
  float x = 0, y = 0;  // marker centre, map pixels from the bottom-left
  int next0 = 0, next1 = 0;
  engine::TileProperties dict;
};

// Builds on ContentTest, so its tests have the registry loaded as well, and adds the parsed world
// map with its stage markers.
class CampaignTest : public ContentTest {
 protected:
  static constexpr int kFirstStage = 30045;

  static void SetUpTestSuite() {
    // The records are read once per program, whichever suite runs first.
    if (kinds().empty()) ContentTest::SetUpTestSuite();
    if (!stages().empty()) return;
    std::ifstream in(fs::path(WF_SOURCE_DIR) / "content" / "map" / "world.tmx", std::ios::binary);
    ASSERT_TRUE(in) << "content/map/world.tmx";
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The callback returns nothing for whatever name it is asked for, so world.tmx is the only map
    // file read here.
    auto parsed = engine::parseTileMap(text, "map/world.tmx", [](const std::string&) { return std::nullopt; });
    ASSERT_TRUE(parsed) << parsed.error;
    map() = std::move(*parsed);
    const engine::ObjectGroupDef* group = map().findObjectGroup("object");
    ASSERT_NE(group, nullptr);
    for (const auto& object : group->objects) {
      MapStage stage;
      // The map height is passed in because positions are wanted from the bottom-left.
      stage.dict = engine::objectDictionary(object, static_cast<float>(map().pixelHeight()));
      // at() throws when a marker has no position, as a marker without one is of no use.
      stage.x = std::stof(stage.dict.at("x"));
      stage.y = std::stof(stage.dict.at("y"));
      // Unlike at(), operator[] supplies an empty string for a missing property, and atoi turns
      // that into 0, meaning no road that way.
      stage.next0 = std::atoi(stage.dict["next0"].c_str());
      stage.next1 = std::atoi(stage.dict["next1"].c_str());
      const int sn = std::atoi(stage.dict["sn"].c_str());
      ASSERT_TRUE(stages().emplace(sn, stage).second) << "two markers for stage " << sn;
    }
  }
  static engine::TileMapDef& map() {
    static engine::TileMapDef m;
    return m;
  }
  static std::map<int, MapStage>& stages() {
    static std::map<int, MapStage> s;
    return s;
  }
  // Stages reachable from `from` along next0/next1 without entering `avoid`.
  static std::set<int> reachable(int from, int avoid = 0) {
    // Doubles as the result and as the guard against loops: a stage met a second time is skipped,
    // so the walk ends even if roads run in a circle.
    std::set<int> seen;
    std::vector<int> todo = {from};
    while (!todo.empty()) {
      const int sn = todo.back();
      todo.pop_back();
      // The order of these tests matters. 0 and the avoided stage are dropped before insert, so
      // neither gets into the result. A number without a marker is recorded but not followed,
      // since the at() calls below would throw for it.
      if (sn == 0 || sn == avoid || !seen.insert(sn).second || !stages().count(sn)) continue;
      todo.push_back(stages().at(sn).next0);
      todo.push_back(stages().at(sn).next1);
    }
    return seen;
  }
  // The "kind" the tileset gives the detail tile under a map pixel (y up).
  static std::string detailKindAt(float x, float y) {
    const engine::TileLayerDef* layer = map().findLayer("detail");
    if (!layer) return "";
    const int col = static_cast<int>(x) / map().tileWidth;
    const int row = (map().pixelHeight() - 1 - static_cast<int>(y)) / map().tileHeight;
    const uint32_t gid = layer->cellAt(col, row).gid;
    const engine::TilesetDef* tileset = map().tilesetForGid(gid);
    if (!tileset) return "";
    // Properties are stored by the tile's index within its own tileset, so the first gid of the
    // set is subtracted. A tile without properties, or without a "kind", gives an empty string,
    // which fails the road check.
    const auto it = tileset->tileProperties.find(gid - tileset->firstGid);
    return it == tileset->tileProperties.end() || !it->second.count("kind") ? "" : it->second.at("kind");
  }
};

TEST_F(CampaignTest, EveryStageHasOneMarkerOnTheRoad) {
  EXPECT_EQ(map().pixelWidth(), 3072);
  EXPECT_EQ(map().pixelHeight(), 640);
  for (const char* layer : {"ground", "detail"}) EXPECT_NE(map().findLayer(layer), nullptr) << layer;
  std::vector<int> marked;
  for (const auto& [sn, stage] : stages()) {
    SCOPED_TRACE("stage " + std::to_string(sn));
    marked.push_back(sn);
    expectKind(sn, "scenes.json", "a map marker");
    for (const char* look : {"normal", "selected", "disabled"}) {
      // A missing picture becomes an empty string, so the check below reports it and at() is not
      // called for a key that is absent.
      const std::string picture = stage.dict.count(look) ? stage.dict.at(look) : "";
      EXPECT_TRUE(picture.starts_with("map/") && picture.ends_with(".png")) << look << " = \"" << picture << "\"";
    }
    EXPECT_TRUE(stage.x > 0 && stage.x < static_cast<float>(map().pixelWidth()) && stage.y > 0 &&
                stage.y < static_cast<float>(map().pixelHeight()));
    EXPECT_EQ(detailKindAt(stage.x, stage.y), "road");
    for (int next : {stage.next0, stage.next1}) {
      if (next != 0) {
        EXPECT_TRUE(stages().count(next) && next != sn) << "leads to " << next;
      }
    }
  }
  // Both lists ascend, so they can be compared directly. Equality means that no scene lacks a
  // marker; a second marker for one stage was already refused while the map was read.
  EXPECT_EQ(marked, serials("scenes.json"));
}

TEST_F(CampaignTest, RoadPassesTheTutorialStagesInTheirOrder) {
  // Every stage can be reached from the first one.
  EXPECT_EQ(reachable(kFirstStage).size(), stages().size());
  const auto& first = stages().at(kFirstStage);
  // The first stage must lead straight to 30035. The loop below would also accept a way through
  // other stages.
  EXPECT_TRUE(first.next0 == 30035 || first.next1 == 30035);
  // The loadout and slot-lock steps wait at these stages one after the other,
  // so no branch may go round one of them: without the earlier stage the
  // later one cannot be reached.
  const int order[] = {kFirstStage, 30035, 30040, 30041, 30044};
  for (size_t i = 1; i < std::size(order); ++i) {
    EXPECT_TRUE(reachable(order[i - 1]).count(order[i])) << order[i - 1] << " leads on to " << order[i];
    // Walks again from the first stage with the earlier of the pair closed off; the later one must
    // then be out of reach. For i = 1 the closed stage is the start itself, so the set is empty
    // and this holds by itself.
    EXPECT_FALSE(reachable(kFirstStage, order[i - 1]).count(order[i])) << "a road to " << order[i] << " avoids "
                                                                       << order[i - 1];
  }
}

TEST_F(CampaignTest, StagesCostMoreAlongTheRoadAndStayAffordable) {
  auto game = build<TemplateGame>(1);
  const int energyMax = game->heroUnLock.playerEnergyMAX;
  EXPECT_GT(energyMax, 0);
  EXPECT_GT(game->heroUnLock.playerEnergyIncSpeed, 0);
  // The road links turned round: for each stage, the stages that lead to it. It is filled
  // completely before the loop below, which looks up predecessors in any order.
  std::map<int, std::set<int>> leadsHere;
  for (const auto& [sn, stage] : stages())
    for (int next : {stage.next0, stage.next1})
      if (next != 0) leadsHere[next].insert(sn);
  for (const auto& [sn, stage] : stages()) {
    SCOPED_TRACE("stage " + std::to_string(sn));
    auto scene = build<TemplateScene>(sn);
    // A stage dearer than a full energy bar could never be entered.
    EXPECT_GT(scene->costEnergy, 0);
    EXPECT_LE(scene->costEnergy, energyMax);
    for (int next : {stage.next0, stage.next1}) {
      if (next != 0) {
        // Equal costs are allowed, only a drop is not. Stages on a circular road would all have to
        // cost the same.
        EXPECT_LE(scene->costEnergy, build<TemplateScene>(next)->costEnergy) << "to " << next;
      }
    }
    if (sn == kFirstStage) {
      EXPECT_EQ(scene->preRound, 0);
    } else {
      // PreRound must be a direct predecessor on the map. For a stage nothing leads to, the lookup
      // yields an empty set and the check fails.
      EXPECT_TRUE(leadsHere[sn].count(scene->preRound)) << "PreRound " << scene->preRound << " does not lead here";
    }
  }
}

TEST_F(CampaignTest, StagesCanBeWon) {
  std::set<std::string> folders;
  for (int sn : serials("scenes.json")) {
    SCOPED_TRACE("stage " + std::to_string(sn));
    auto scene = build<TemplateScene>(sn);
    EXPECT_FALSE(scene->showName.empty());
    EXPECT_TRUE(scene->bgm.starts_with("music/")) << scene->bgm;
    // The battle appends "/far0.png" and friends to the folder.
    EXPECT_TRUE(scene->mapFile.starts_with("map/") && !scene->mapFile.ends_with("/")) << scene->mapFile;
    // insert() reports false for a folder that an earlier stage already used.
    EXPECT_TRUE(folders.insert(scene->mapFile).second) << scene->mapFile << " is shared";
    auto list = build<TemplateEnemylist>(scene->enemyList);
    if (list->randomEnemyNumber > 0) {
      EXPECT_FALSE(list->randomEnemy.empty());
    }
    for (const auto& kind : list->enemyKind) {
      if (kind.arm == scene->endEnemy) {
        EXPECT_LT(kind.birthTime, scene->timespan) << "the end enemy comes too late";
      }
    }
    // Reinforcements need a kind besides the end enemy.
    EXPECT_TRUE(std::any_of(list->enemyKind.begin(), list->enemyKind.end(),
                            [&](const TEnemyKind& k) { return k.arm != scene->endEnemy; }));
    // The wave period counts in seconds of battle time: it must come round
    // within the stage (a value in milliseconds would hold waves for hours).
    EXPECT_GT(scene->enemyCreatePeroid - scene->enemyCreatePeroidRange, 0);
    // The stage's timespan is in milliseconds, hence the factor. A period of 20 with a range of 5
    // can take up to 25 seconds, so timespan would have to exceed 25000.
    EXPECT_LT((scene->enemyCreatePeroid + scene->enemyCreatePeroidRange) * 1000, scene->timespan);
    // An entry that leaves out its probability reads as 0 and is caught here too.
    for (const auto& gain : scene->gainItems) EXPECT_TRUE(gain.probability > 0 && gain.probability <= 100);
  }
}

TEST_F(CampaignTest, UnlocksArriveInTimeForTheTutorial) {
  auto game = build<TemplateGame>(1);
  // The hero with the lowest serial number, whose default weapon and slot counts the checks below
  // use.
  auto hero = build<TemplateHero>(serials("heroes.json").front());
  std::map<int, int> weaponsPerStage, equipsPerStage;
  for (int sn : game->allWeapons) {
    auto weapon = build<TemplateWeapon>(sn);
    // 0 means that no stage hands the weapon over, which is accepted only for the one the hero
    // starts with.
    if (weapon->unlockRound == 0) {
      EXPECT_EQ(sn, hero->deafultWeapon) << "no stage hands over weapon " << sn;
    } else {
      expectKind(weapon->unlockRound, "scenes.json", "UnlockRound of " + std::to_string(sn));
      ++weaponsPerStage[weapon->unlockRound];
    }
  }
  for (int sn : game->allEquips) {
    auto equipment = build<TemplateEquipment>(sn);
    expectKind(equipment->unlockRound, "scenes.json", "UnlockRound of " + std::to_string(sn));
    ++equipsPerStage[equipment->unlockRound];
  }
  // A stage hands over one weapon and one equipment per win; a second would
  // wait for a replay, and the stage dialog would not show it.
  for (const auto& [stage, count] : weaponsPerStage) EXPECT_EQ(count, 1) << "weapons of stage " << stage;
  for (const auto& [stage, count] : equipsPerStage) EXPECT_EQ(count, 1) << "equipment of stage " << stage;
  // The tutorial works on the front entry of each upgrade page and on a
  // second weapon in the loadout of 30035: they must be owned by then.
  ASSERT_FALSE(game->allWeapons.empty());
  ASSERT_FALSE(game->allEquips.empty());
  EXPECT_EQ(game->allWeapons.front(), hero->deafultWeapon);
  // The default weapon is not counted per stage, so a count of 1 here is a second weapon, owned
  // before 30035 is reached.
  EXPECT_EQ(weaponsPerStage[kFirstStage], 1) << "a second weapon for the loadout step";
  EXPECT_EQ(build<TemplateEquipment>(game->allEquips.front())->unlockRound, kFirstStage);
  // The slot-lock steps need locked slots to tap.
  EXPECT_LT(hero->weaponNum, 3);
  EXPECT_LT(hero->equipNum, 3);
  EXPECT_LT(hero->itemNum, 3);
}

TEST_F(CampaignTest, TutorialScriptRunsInTheOrderOfTheHooks) {
  auto game = build<TemplateGame>(1);
  std::map<int, UNewPlayerGuide> steps;
  for (const auto& step : game->playerGuides) EXPECT_TRUE(steps.emplace(step.sn, step).second) << step.sn;
  const std::vector<int> hooked = {11, 12, 21, 22, 23, 31, 41, 51, 52, 53, 61, 62, 63, 71, 81, 91};
  // These steps pass without their text being shown, so an empty text is accepted for them below.
  const std::set<int> neverShown = {11, 21, 51, 61};
  std::vector<int> walked;
  int sn = 11;  // a new profile's guide number
  // The walk ends at a number the script does not have. The size limit ends it if steps lead back
  // to each other: with n steps it stops after n + 1 entries, and the comparison below then
  // reports it.
  while (steps.count(sn) && walked.size() <= steps.size()) {
    walked.push_back(sn);
    sn = steps.at(sn).nextSN;
  }
  EXPECT_EQ(walked, hooked);
  // After the loop, sn is where the last step leads. If a screen hook waited for that number, the
  // finished tutorial would be asked for a step it does not have.
  EXPECT_EQ(std::count(hooked.begin(), hooked.end(), sn), 0) << "the last step leads to a hooked step";

  // Every shown text fits the tips label: one line of 256 points at size 30.
  TTF_Font* font = engine::FontRegistry::getInstance()->getFont("HanWangMingBlack", 30);
  ASSERT_NE(font, nullptr);
  for (int step : hooked) {
    if (neverShown.count(step) || !steps.count(step)) continue;
    const std::string& text = steps.at(step).content;
    EXPECT_FALSE(text.empty()) << "step " << step;
    // wrapText breaks the text at the given width; a single resulting line means that it fits.
    EXPECT_EQ(engine::wrapText(font, text, 256).size(), 1u) << "step " << step << ": \"" << text << "\"";
  }
}

TEST_F(CampaignTest, LevelTablesAndRewardsAreComplete) {
  for (int sn : serials("heroes.json")) {
    auto hero = build<TemplateHero>(sn);
    // The upgrade screen raises a hero to level 10 and reads the row of each level.
    ASSERT_GE(hero->levelUp.size(), 10u) << "hero " << sn;
    for (size_t i = 0; i < hero->levelUp.size(); ++i) {
      // Row i must hold level i + 1, so a level's data can be read at index level - 1, with level
      // 1 at index 0.
      EXPECT_EQ(hero->levelUp[i].heroLevel, static_cast<int>(i) + 1) << "hero " << sn << " row " << i;
      if (i > 0) {
        EXPECT_GT(hero->levelUp[i].money, hero->levelUp[i - 1].money) << "hero " << sn << " row " << i;
      }
    }
    // A new hero's health is written twice in the data, as initHP and in the level 1 row, and the
    // two must agree.
    EXPECT_EQ(hero->levelUp[0].hp, hero->initHP);
  }
  for (int sn : serials("weapons.json")) {
    auto weapon = build<TemplateWeapon>(sn);
    ASSERT_FALSE(weapon->weaponLevelUp.empty()) << sn;
    for (size_t i = 0; i < weapon->weaponLevelUp.size(); ++i)
      EXPECT_EQ(weapon->weaponLevelUp[i].level, static_cast<int>(i) + 1) << "weapon " << sn << " row " << i;
  }
  for (int sn : serials("equipment.json")) {
    auto equipment = build<TemplateEquipment>(sn);
    ASSERT_FALSE(equipment->equipmentLevel.empty()) << sn;
    for (size_t i = 0; i < equipment->equipmentLevel.size(); ++i)
      EXPECT_EQ(equipment->equipmentLevel[i].level, static_cast<int>(i) + 1) << "equipment " << sn << " row " << i;
  }
  auto game = build<TemplateGame>(1);
  ASSERT_EQ(game->nDayLoginInfo.size(), 7u);  // the login dialog's seven days
  for (const auto& day : game->nDayLoginInfo) EXPECT_GT(day.addMoney, 0);
  EXPECT_GE(game->aniUIAudio.size(), 2u);  // the result screen stays silent with fewer
}


// ---- The arsenal: what the weapons, items and equipment hand the battle ----

// The Lua functions init.lua defines; a buff naming another one deals no damage.
std::set<std::string> scriptFunctions() {
  std::ifstream in(fs::path(WF_SOURCE_DIR) / "content" / "lua" / "init.lua", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::set<std::string> names;
  // Finds only definitions at the start of a line. Indented or local functions are not matched,
  // nor is one on the very first line of the file, which has no line break before it.
  for (size_t at = text.find("\nfunction "); at != std::string::npos; at = text.find("\nfunction ", at + 1)) {
    // The search text is 10 characters long, counting the line break and the space. For
    // "\nfunction damage_fire(" the name starts right after it and ends before the bracket, giving
    // damage_fire.
    const size_t start = at + 10;
    names.insert(text.substr(start, text.find('(', start) - start));
  }
  return names;
}

TEST_F(ContentTest, EveryWeaponAndEquipmentHasTenPricedLevelsAndTextsThatFit) {
  auto game = build<TemplateGame>(1);
  TTF_Font* font = engine::FontRegistry::getInstance()->getFont("HanWangMingBlack", 14);
  ASSERT_NE(font, nullptr);
  for (int sn : game->allWeapons) {
    SCOPED_TRACE("weapon " + std::to_string(sn));
    auto weapon = build<TemplateWeapon>(sn);
    ASSERT_EQ(weapon->weaponLevelUp.size(), 10u);
    std::set<int> skills;
    for (size_t i = 0; i < weapon->weaponLevelUp.size(); ++i) {
      const auto& row = weapon->weaponLevelUp[i];
      // One comparison covers both directions: the first level must be free, and no later level
      // may be.
      EXPECT_EQ(row.money == 0, i == 0) << "row " << i << " price " << row.money;
      if (i > 0) {
        EXPECT_GT(row.money, weapon->weaponLevelUp[i - 1].money) << "row " << i;
      }
      expectKind(row.skill, "skills.json", "level " + std::to_string(row.level));
      // Each level needs a skill of its own, because the skill record carries that level's number,
      // texts and damage.
      EXPECT_TRUE(skills.insert(row.skill).second) << "two levels share skill " << row.skill;
      auto skill = build<TemplateSkill>(row.skill);
      // The information pages show both texts, one page per level; the
      // upgrade page's weapon text is three lines of 206 points at size 14.
      EXPECT_FALSE(skill->hurtEffectText.empty()) << row.skill;
      EXPECT_LE(engine::wrapText(font, skill->hurtEffectText, 206).size(), 3u) << skill->hurtEffectText;
      EXPECT_FALSE(skill->tips.empty()) << row.skill;
      EXPECT_EQ(skill->level, row.level) << "the damage script grows with the skill's level";
      EXPECT_FALSE(skill->castAction.empty()) << row.skill;
      EXPECT_GT(skill->coolDown, 0) << row.skill;
    }
  }
  for (int sn : game->allEquips) {
    SCOPED_TRACE("equipment " + std::to_string(sn));
    auto equipment = build<TemplateEquipment>(sn);
    ASSERT_EQ(equipment->equipmentLevel.size(), 10u);
    for (size_t i = 0; i < equipment->equipmentLevel.size(); ++i) {
      const auto& row = equipment->equipmentLevel[i];
      EXPECT_FALSE(row.effectExplain.empty()) << "row " << i;
      EXPECT_LE(engine::wrapText(font, row.effectExplain, 206).size(), 3u) << row.effectExplain;
      if (i > 0) {
        EXPECT_GT(row.money, equipment->equipmentLevel[i - 1].money) << "row " << i;
      }
      // The hero sums only these effects of an equipment buff.
      auto buff = build<TemplateBuff>(row.buff);
      ASSERT_FALSE(buff->buffEffect.empty()) << row.buff;
      for (const auto& effect : buff->buffEffect) {
        // Types 3 and 4 count only with value type 1, types 11 and 12 only with value type 2. One
        // effect outside these pairs fails the buff, even if its others are summed.
        const bool summed = ((effect.buffEffectType == 3 || effect.buffEffectType == 4) && effect.valueType == 1) ||
                            ((effect.buffEffectType == 11 || effect.buffEffectType == 12) && effect.valueType == 2);
        EXPECT_TRUE(summed) << "buff " << row.buff << " type " << effect.buffEffectType;
      }
    }
  }
  for (int sn : game->allItem) {
    // An item has no text of its own here; it comes from the skill it triggers. The text must be
    // copied, as both temporary records are destroyed at the end of this statement.
    const std::string text = build<TemplateSkill>(build<TemplateItem>(sn)->itemSkill)->hurtEffectText;
    EXPECT_FALSE(text.empty()) << "item " << sn;
    EXPECT_LE(engine::wrapText(font, text, 206).size(), 3u) << text;
  }
  EXPECT_GE(game->allItem.size(), 6u);
  EXPECT_GE(game->allEquips.size(), 6u);
  EXPECT_EQ(game->allEquips.size(), serials("equipment.json").size());
  EXPECT_EQ(game->allItem.size(), serials("items.json").size());
}

TEST_F(ContentTest, TheSixWeaponsEachFightTheirOwnWay) {
  auto game = build<TemplateGame>(1);
  std::map<std::string, int> ways;
  for (int sn : game->allWeapons) {
    // The skill of the first level stands for the weapon; higher levels are not compared.
    auto skill = build<TemplateSkill>(build<TemplateWeapon>(sn)->weaponLevelUp.front().skill);
    std::string way = "other";
    // The first match wins, so the order matters. A charging or overheating weapon also fires
    // child objects and may well have an orbit type, so those two are tested before the orbits.
    if (skill->focusTargetType == 3 && skill->range.rangeType == 2) way = "sector";
    else if (skill->focusTargetType == 3 && skill->range.rangeType == 3) way = "beam";
    else if (skill->focusTargetType == 2 && skill->isCharge == 1) way = "charge";
    else if (skill->focusTargetType == 2 && skill->isOverHeatProtect == 1) way = "overheat";
    else if (skill->focusTargetType == 2 && skill->childObject.orbitType == 2) way = "ballistic";
    else if (skill->focusTargetType == 2 && skill->childObject.orbitType == 1) way = "straight";
    ++ways[way];
  }
  // Comparing whole maps demands exactly one weapon of each way. An unmatched weapon would add an
  // "other" entry and fail as well.
  EXPECT_EQ(ways, (std::map<std::string, int>{{"ballistic", 1}, {"beam", 1}, {"charge", 1},
                                              {"overheat", 1}, {"sector", 1}, {"straight", 1}}));
}

TEST_F(ContentTest, SkillsAndBuffsHoldWhatTheBattleReads) {
  // The battle gives the hero this skill at the start of every fight.
  expectKind(50130, "skills.json", "every battle");
  const std::set<std::string> functions = scriptFunctions();
  for (int sn : serials("skills.json")) {
    SCOPED_TRACE("skill " + std::to_string(sn));
    auto skill = build<TemplateSkill>(sn);
    if (skill->isOverHeatProtect == 1) {
      // The heat bar divides by the maximum; cooling must also bring it down.
      EXPECT_GT(skill->overHeat.maxOverHeatValue, 0);
      // Heat is a whole number and each frame's change is truncated: at 60
      // frames a second a velocity must bring more than 1 a frame (with room
      // for a short frame) or the bar never moves.
      EXPECT_GE(skill->overHeat.heatUpVelocity / 60, 1.05f);
      // The limit works out at 1.05 * 60 = 63 heat per second. At exactly 60, a frame slightly
      // shorter than 1/60 second would give less than 1 and be truncated to 0.
      EXPECT_GE(skill->overHeat.coolDownVelocity / 60, 1.05f);
    }
    if (skill->isCharge == 1) {
      EXPECT_GT(skill->charge.maxTimespan, 0);
    }
    // Type 2 fires child objects, so the object's model, speed, count and scale must be usable.
    // Type 3, below, strikes an area instead and needs a shape with a size.
    if (skill->focusTargetType == 2) {
      EXPECT_FALSE(skill->childObject.model.empty());
      EXPECT_GT(skill->childObject.speed, 0);
      EXPECT_GE(skill->childObject.count, 1);
      EXPECT_GT(skill->childObject.modelScale, 0.0f);
      if (skill->childObject.isBoom == 1) {
        EXPECT_GT(skill->childObject.boomRadius, 0);
      }
    }
    if (skill->focusTargetType == 3) {
      EXPECT_TRUE(skill->range.rangeType == 2 || skill->range.rangeType == 3) << skill->range.rangeType;
      if (skill->range.rangeType == 2) {
        EXPECT_TRUE(skill->range.radius > 0 && skill->range.angle > 0);
      }
      if (skill->range.rangeType == 3) {
        EXPECT_TRUE(skill->range.width > 0 && skill->range.height > 0);
      }
    }
    // Every hit deals its damage through its buff.
    if (skill->focusTargetType >= 2) {
      // Fatal on purpose: with buff 0 the lookup below would only give a default record and a
      // misleading message about missing damage.
      ASSERT_NE(skill->buff, 0);
      auto buff = build<TemplateBuff>(skill->buff);
      EXPECT_TRUE(std::any_of(buff->buffEffect.begin(), buff->buffEffect.end(),
                              [](const BuffEffect& e) { return e.buffEffectType == 10; }))
          << "buff " << skill->buff << " deals no damage";
    }
  }
  for (int sn : serials("buffs.json")) {
    auto buff = build<TemplateBuff>(sn);
    for (const auto& effect : buff->buffEffect) {
      if (effect.buffEffectType == 10) {
        // The name is matched against init.lua as text, so a misspelt damage function shows up
        // here without running any script.
        EXPECT_TRUE(functions.count(effect.luaScript)) << "buff " << sn << " calls " << effect.luaScript;
      }
      if (effect.buffEffectType == 7) {
        EXPECT_GT(effect.intervalTime, 0) << "buff " << sn;
      }
      // An effect that leaves out its probability reads as 100 and passes; an explicit 0 would
      // never take effect and fails.
      EXPECT_TRUE(effect.probability > 0 && effect.probability <= 100) << "buff " << sn;
    }
    // The flag defaults to 2, so a buff that does not mention it counts as temporary and needs a
    // positive duration.
    if (buff->isForever != 1) {
      EXPECT_GT(buff->continuetime, 0) << "buff " << sn;
    }
  }
}

}  // namespace

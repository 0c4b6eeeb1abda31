// The player profile: loading (first launch, offline energy credit, stored
// levels, broken texts), saving, money limits, the owned and equipped lists
// and their consistency with the hero, the battle copy, the reset, and the
// shipped starting profile.
#include <gtest/gtest.h>
#include <json/json.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/CryptMgr.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "logic/Player.h"
#include "logic/UI/Game.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "template/TemplateMgr.h"

namespace fs = std::filesystem;

namespace {

// SetUp freezes the clock at this second, so the energy credits and the names of files copied
// aside come out the same on each run.
constexpr std::int64_t kNow = 1'800'000'000;

// A small design document: the game record with the given energy rules, one
// hero, two weapons, one piece of equipment, two items and what they name.
std::string designText(int energyMax, int energySpeed) {
  // The records sit in one object under their file names, "1.js" for the game and the serial
  // number plus ".js" for the rest. This is the text TemplateMgr::loadFromText takes in place of
  // the shipped data.
  Json::Value doc(Json::objectValue);
  Json::Value game;
  game["sn"] = 1;
  game["HeroUnLock"]["PlayerEnergyMAX"] = energyMax;
  game["HeroUnLock"]["PlayerEnergyIncSpeed"] = energySpeed;
  for (int sn : {43001, 43002}) game["AllItem"].append(sn);
  doc["1.js"] = game;

  Json::Value hero;
  hero["sn"] = 10001;
  hero["Model"] = "moxing/zhujue";
  hero["ModelScale"] = 0.5;
  hero["initHP"] = 600;
  hero["initAttack"] = 30;
  hero["initDefence"] = 10;
  hero["initEnergy"] = 100;
  hero["Speed"] = 60;
  hero["DeafultWeapon"] = 40001;
  // Rows exist for levels 1 to 3 only. Hit points are 600, 700 and 800 and defence is 10, 12 and
  // 14; later tests rely on these numbers and on higher levels having no row.
  for (int level = 1; level <= 3; ++level) {
    Json::Value row;
    row["HeroLevel"] = level;
    row["Hp"] = 600 + 100 * (level - 1);
    row["Attack"] = 30 + 5 * (level - 1);
    row["Defence"] = 10 + 2 * (level - 1);
    hero["LevelUp"].append(row);
  }
  doc["10001.js"] = hero;

  auto weapon = [&](int sn, const char* castEffect, int skill1, int skill2) {
    Json::Value w;
    w["sn"] = sn;
    w["CastEffect"] = castEffect;
    // The same row object serves both levels: append stores a copy, so changing it afterwards
    // leaves the first row as it was.
    Json::Value row;
    row["Level"] = 1;
    row["Skill"] = skill1;
    w["WeaponLevelUp"].append(row);
    row["Level"] = 2;
    row["Skill"] = skill2;
    w["WeaponLevelUp"].append(row);
    doc[TemplateMgr::memberName(sn)] = w;
  };
  weapon(40001, "effect/muzzle", 41001, 41002);
  // Both levels name the same skill, and that skill has no effects of its own, so this weapon adds
  // just its cast effect to a list of armatures.
  weapon(40002, "effect/smoke", 41003, 41003);

  Json::Value skill;
  skill["sn"] = 41001;
  skill["HitLightEffect"] = "effect/hit";
  skill["IsCharge"] = 1;
  skill["ChildObject"]["Model"] = "bullet/ball";
  // The range effect is the one resource of this skill that the armature list expected in
  // LevelledObjectsFollowTheirTables leaves out.
  skill["Range"]["Effect"] = "particle/dust";
  skill["Charge"]["Effect"] = "effect/charge";
  skill["BUFF"] = 42001;
  doc["41001.js"] = skill;
  // Start from an empty value, or the members of the previous skill would leak into this record.
  skill = Json::Value();
  skill["sn"] = 41002;
  skill["HitLightEffect"] = "effect/hit2";
  doc["41002.js"] = skill;
  skill = Json::Value();
  skill["sn"] = 41003;
  doc["41003.js"] = skill;
  skill = Json::Value();
  skill["sn"] = 41101;
  skill["HitLightEffect"] = "effect/hit";
  skill["ChildObject"]["Model"] = "effect/heal";
  doc["41101.js"] = skill;

  Json::Value buff;
  buff["sn"] = 42001;
  buff["ContinueLightEffect"] = "effect/burn";
  doc["42001.js"] = buff;
  for (int sn : {42011, 42012}) {
    buff = Json::Value();
    buff["sn"] = sn;
    doc[TemplateMgr::memberName(sn)] = buff;
  }

  Json::Value equipment;
  equipment["sn"] = 44001;
  for (int level = 1; level <= 2; ++level) {
    Json::Value row;
    row["level"] = level;
    // Level 1 gives buff 42011 and level 2 gives 42012, the two buffs defined above.
    row["buff"] = 42010 + level;
    equipment["EquipmentLevel"].append(row);
  }
  doc["44001.js"] = equipment;

  for (int sn : {43001, 43002}) {
    Json::Value item;
    item["sn"] = sn;
    item["MaxUseTime"] = 3;
    // Both items share one skill, whose hit effect is also that of weapon skill 41001, so lists of
    // resources can meet the same name twice.
    item["ItemSkill"] = 41101;
    doc[TemplateMgr::memberName(sn)] = item;
  }
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  return Json::writeString(writer, doc);
}

template <class T>
std::vector<T*> listOf(const engine::RefVector<T>& list) {
  // Gives the plain pointers, so comparing two results compares the objects themselves and their
  // order, not equal serial numbers.
  return list.data();
}

// Without a key the entry holds just its serial number, which is how the tests store a thing whose
// level or use count is absent.
Json::Value entry(int sn, const char* key = nullptr, int value = 0) {
  Json::Value e;
  e["SN"] = sn;
  if (key) e[key] = value;
  return e;
}

// A stored profile with one hero (level 2), both weapons, the equipment and
// the first weapon and first item equipped.
Json::Value richProfile() {
  Json::Value p;
  p["Money"] = 300;
  p["PlayerEnergy"] = 10;
  // Equal to the frozen clock, so no time has passed on load and the energy stays at the stored
  // 10.
  p["TimeRecord"] = static_cast<Json::Int64>(kNow);
  p["GuideSN"] = 31;
  p["PlayingSceneSN"] = 30035;
  p["IsFristPlay"] = false;
  p["MaxWeaponCount"] = 2;
  p["Heroes"].append(entry(10001, "Level", 2));
  p["Weapons"].append(entry(40001, "Level", 2));
  p["Weapons"].append(entry(40002, "Level", 1));
  p["Equipments"].append(entry(44001, "Level", 2));
  p["Items"].append(entry(43001, "UseTime", 2));
  p["Items"].append(entry(43002, "UseTime", 1));
  p["EquippedHero"].append(entry(10001, "Level", 2));
  p["EquippedWeapons"].append(entry(40001, "Level", 2));
  // An equipped item is stored by serial number alone; its use count stays with the entry in the
  // owned list.
  p["EquippedItems"].append(entry(43001));
  p["PassedRounds"].append(entry(30045));
  p["NDayLoginInfo"]["Year"] = 2027;
  p["NDayLoginInfo"]["PlayDays"] = 3;
  p["NDayLoginInfo"]["IsGet"] = true;
  return p;
}

class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = makeTempDir("wf-player");
    ASSERT_FALSE(dir_.empty());
    // The old root is remembered because FileUtils is shared by the tests of the whole process.
    oldRoot_ = engine::FileUtils::getInstance()->getResourceRoot();
    engine::FileUtils::getInstance()->setResourceRoot(dir_.string());
    // The settings go into the temporary directory as well, so a save made by a test lands there.
    engine::UserDefault::getInstance()->setFilePath((dir_ / "settings.json").string());
    engine::Clock::setFixed(kNow);
    // Has to come before the first load: energy limits, levels and weapons are looked up in this
    // design data.
    installDesign(60, 300);
    Player::getInstance();  // so every test has one to release
  }
  void TearDown() override {
    // The player goes first, while the records its objects were made from still exist. The pool is
    // drained after the managers, and the settings object is destroyed before its directory is
    // deleted, so the next test starts with new ones.
    Player::release();
    if (gameMade_) Game::gameRelease();
    TemplateMgr::release();
    engine::drainCurrentPool();
    engine::UserDefault::destroyInstance();
    engine::Clock::useSystem();
    engine::FileUtils::getInstance()->setResourceRoot(oldRoot_);
    fs::remove_all(dir_);
  }

  void installDesign(int energyMax, int energySpeed) {
    // The old Game is released first so that getInstance below builds one from the new text. The
    // flag keeps the first call, made before there is a Game, from releasing nothing.
    if (gameMade_) Game::gameRelease();
    ASSERT_NE(TemplateMgr::loadFromText(designText(energyMax, energySpeed)), nullptr);
    Game::getInstance();
    gameMade_ = true;
  }
  static engine::UserDefault& settings() { return *engine::UserDefault::getInstance(); }
  static std::string stored() { return settings().getStringForKey("userData"); }
  static void store(const Json::Value& profile) {
    // Stores the text the way a save does, encoded, so init takes the path of a returning player
    // and not that of a first launch.
    settings().setStringForKey("userData", CryptMgr::getInstance()->encode(profile.toStyledString()));
  }
  // The stored profile, decoded and parsed (null when it is not encoded JSON).
  static Json::Value storedJson() {
    Json::Value root;
    // decode gives a result even for text that was never encoded; it is the parse that decides,
    // and its error message is dropped because the null value already tells the caller.
    std::istringstream in(CryptMgr::getInstance()->decode(stored()));
    if (!Json::parseFromStream(Json::CharReaderBuilder(), in, &root, nullptr)) return Json::Value();
    return root;
  }
  // A fresh profile loaded from `profile`.
  static Player* load(const Json::Value& profile) {
    // The old instance goes first, or getInstance would return it and init would run on a profile
    // that is already filled. Pointers to the former player must not be used after this call.
    Player::release();
    store(profile);
    Player* player = Player::getInstance();
    player->init();
    return player;
  }
  // The stream is a temporary, so the file is flushed and closed by the end of the statement,
  // before init can read it.
  void writeConfig(const std::string& text) { std::ofstream(dir_ / "config.json") << text; }

  fs::path dir_;
  std::string oldRoot_;
  bool gameMade_ = false;
};

TEST_F(PlayerTest, MoneyStaysWithinLimitsWithoutOverflowAndSaves) {
  // 300 - 500 is held at 0 and 999,999,999 is the upper limit. 999,999,000 + INT_MAX does not fit
  // an int, so a plain addition would overflow before the limit could apply.
  struct Case {
    int money, delta, expected;
  } cases[] = {
      {300, -500, 0},
      {999'999'999, 1, 999'999'999},
      {999'999'000, INT_MAX, 999'999'999},
      {5, INT_MIN, 0},
      {300, 200, 500},
  };
  for (const Case& c : cases) {
    Json::Value profile;
    profile["Money"] = c.money;
    Player* player = load(profile);
    EXPECT_TRUE(player->moneyChange(c.delta));
    EXPECT_EQ(player->getMoney(), c.expected) << c.money << " + " << c.delta;
    // The test never calls save, so the stored value shows that moneyChange did.
    EXPECT_EQ(storedJson()["Money"].asInt(), c.expected);
  }
}

TEST_F(PlayerTest, OfflineEnergyCreditOnLoad) {
  // Worked case: 1800 s away is 30 whole minutes, so 10 + 30 = 40. With SPEED 20 the full span is
  // 60 x 20 = 1200 s, less than 1800, so the energy is MAX. 55 + 30 = 85 is cut to 60.
  struct Case {
    int energyMax, energySpeed, energy;
    std::int64_t away;  // seconds between the time record and now
    // When the clock was set back, 0 is expected here, not the stored 10.
    int expectedEnergy;
    // An offline credit leaves the record where it was; just the record that lies in the future is
    // moved to now.
    std::int64_t expectedRecord;
  } cases[] = {
      {60, 300, 10, 1800, 40, kNow - 1800},  // one point per whole minute away
      {60, 20, 10, 1800, 60, kNow - 1800},   // away longer than MAX x SPEED: full
      {60, 300, 55, 1800, 60, kNow - 1800},  // the credit never passes MAX
      {60, 300, -5, 59, 60, kNow - 59},      // a negative energy is repaired to MAX
      {60, 300, 10, -100, 0, kNow},          // clock set back: nothing, and the record moves to now
      {60, 300, 10, 0, 10, kNow},            // the same second: nothing has passed
  };
  for (const Case& c : cases) {
    // MAX and SPEED come from the design data, so each case installs its own before the profile is
    // loaded.
    installDesign(c.energyMax, c.energySpeed);
    Json::Value profile;
    profile["PlayerEnergy"] = c.energy;
    profile["TimeRecord"] = static_cast<Json::Int64>(kNow - c.away);
    Player* player = load(profile);
    EXPECT_EQ(player->getPlayerEnergy(), c.expectedEnergy) << "away " << c.away << " s";
    EXPECT_EQ(player->getTimeRecord(), c.expectedRecord) << "away " << c.away << " s";
  }
}

TEST_F(PlayerTest, StoredLevelsComeBackAndZeroWeaponLevelsBecomeOne) {
  Json::Value profile;
  profile["Heroes"].append(entry(10001));                  // level absent: 0, init statistics
  profile["Heroes"].append(entry(10001, "Level", 3));
  profile["Weapons"].append(entry(40001, "Level", 0));
  profile["Weapons"].append(entry(40002));
  // A second 40001 on purpose: loading keeps both entries, while addWeapon refuses a serial number
  // that is already owned.
  profile["Weapons"].append(entry(40001, "Level", 2));
  profile["Equipments"].append(entry(44001));
  Player* player = load(profile);

  ASSERT_EQ(player->getHeroes().size(), 2u);
  EXPECT_EQ(player->getHeroes().at(0)->getLevel(), 0);
  // A hero at level 0 has no row and keeps the initial 600 hit points; the level itself is not
  // raised to 1 as it is for weapons.
  EXPECT_EQ(player->getHeroes().at(0)->getMaxHitPoints(), 600.0f);
  EXPECT_EQ(player->getHeroes().at(1)->getLevel(), 3);
  // The row for level 3: 600 + 100 x 2 = 800 hit points and 10 + 2 x 2 = 14 defence.
  EXPECT_EQ(player->getHeroes().at(1)->getHitPoints(), 800.0f);
  EXPECT_EQ(player->getHeroes().at(1)->getDefence(), 14.0f);
  ASSERT_EQ(player->getWeapons().size(), 3u);
  EXPECT_EQ(player->getWeapons().at(0)->getLevel(), 1);
  EXPECT_EQ(player->getWeapons().at(1)->getLevel(), 1);
  EXPECT_EQ(player->getWeapons().at(2)->getLevel(), 2);
  ASSERT_EQ(player->getEquipments().size(), 1u);
  // An absent equipment level counts as 1, so the buff is 42010 + 1 = 42011.
  EXPECT_EQ(player->getEquipments().at(0)->getLevel(), 1);
  ASSERT_NE(player->getEquipments().at(0)->getCurrBUFF(), nullptr);
  EXPECT_EQ(player->getEquipments().at(0)->getCurrBUFF()->getSN(), 42011);
}

TEST_F(PlayerTest, LevelledObjectsFollowTheirTables) {
  Player* player = load(richProfile());
  // Equipment: a level without a row keeps the last buff.
  Equipment* equipment = player->getEquipments().at(0);
  EXPECT_EQ(equipment->getCurrBUFF()->getSN(), 42012);
  equipment->setLevel(9);
  EXPECT_EQ(equipment->getLevel(), 9);
  EXPECT_EQ(equipment->getCurrBUFF()->getSN(), 42012);
  // Weapon: the level skill is kept once made, the armature list follows the level.
  Weapon* weapon = player->getWeapons().at(1);  // 40002 at level 1
  ASSERT_NE(weapon->getSkill(), nullptr);
  EXPECT_EQ(weapon->getSkill()->getSN(), 41003);
  Weapon* rifle = player->getWeapons().at(0);  // 40001 at level 2
  EXPECT_EQ(rifle->getSkill()->getSN(), 41002);
  rifle->setLevel(1);
  // Level 1 names skill 41001, but the skill object made at level 2 stays. The list below is built
  // from the current level instead, so it shows the effects of 41001.
  EXPECT_EQ(rifle->getSkill()->getSN(), 41002);
  EXPECT_EQ(rifle->getAllArmatureFilename(),
            (std::vector<std::string>{"effect/muzzle", "effect/hit", "bullet/ball", "effect/charge", "effect/burn"}));
  rifle->setLevel(7);
  // Level 7 has no row and hence no skill to ask for effects; just the weapon's own cast effect is
  // left.
  EXPECT_EQ(rifle->getAllArmatureFilename(), (std::vector<std::string>{"effect/muzzle"}));
  // Hero: a level without a row keeps the statistics; level 1 is the init values.
  Hero* hero = player->getEquippedHero();
  hero->setLevel(3);
  // Level 8 has no row, so the 800 hit points of level 3 must still be there.
  hero->setLevel(8);
  EXPECT_EQ(hero->getMaxHitPoints(), 800.0f);
  hero->setLevel(1);
  EXPECT_EQ(hero->getMaxHitPoints(), 600.0f);
  EXPECT_EQ(hero->getAttack(), 30.0f);
}

TEST_F(PlayerTest, AddingOwnedThingsDedupsBySerialNumber) {
  Player* player = load(richProfile());
  // The raw stored text serves as a witness: as long as it is equal, no changed profile has been
  // saved.
  const std::string before = stored();

  // get hands over a reference the caller owns, and adopt takes it without adding one. The weapon
  // is a different object from the owned one but has the same serial number, which is enough to be
  // refused.
  const auto sameSN = engine::RefPtr<Weapon>::adopt(TemplateMgr::getInstance()->get<Weapon>(40001));
  player->addWeapon(sameSN.get());
  EXPECT_EQ(player->getWeapons().size(), 2u);
  EXPECT_EQ(stored(), before) << "nothing appended, nothing saved";

  const auto other = engine::RefPtr<Equipment>::adopt(TemplateMgr::getInstance()->get<Equipment>(44001));
  player->addEquipment(other.get());
  EXPECT_EQ(player->getEquipments().size(), 1u);
  EXPECT_EQ(stored(), before);

  player->addPassedRound(30045);
  player->addPassedRound(30035);
  // The same round twice: the second call must not add it again, and the list keeps the order in
  // which the rounds were passed.
  player->addPassedRound(30035);
  EXPECT_EQ(player->getPassedRounds(), (std::vector<int>{30045, 30035}));
  EXPECT_EQ(stored(), before) << "passed rounds are saved by the caller";

  // The design text has no record 40003, yet get returns an object, and addWeapon treats it as one
  // not owned so far. Appending it also saves.
  const auto fresh = engine::RefPtr<Weapon>::adopt(TemplateMgr::getInstance()->get<Weapon>(40003));
  player->addWeapon(fresh.get());
  EXPECT_EQ(player->getWeapons().size(), 3u);
  EXPECT_EQ(storedJson()["Weapons"].size(), 3u);
}

TEST_F(PlayerTest, FirstLaunchStoresThePackagedTextThenTheFirstSaveEncodes) {
  Json::Value config = richProfile();
  // A value of its own, to tell the packaged text from the construction defaults.
  config["Money"] = 1234;
  const std::string text = config.toStyledString();
  writeConfig(text);
  Player* player = Player::getInstance();
  player->init();
  // The first launch stores the packaged text as it is, not encoded; the encoded form appears with
  // the first save.
  EXPECT_EQ(stored(), text);
  EXPECT_EQ(player->getMoney(), 1234);
  ASSERT_NE(player->getEquippedHero(), nullptr);

  // A plain stored text decodes to nothing, so the next launch reads the package again.
  Player::release();
  player = Player::getInstance();
  player->init();
  EXPECT_EQ(player->getMoney(), 1234);

  player->save();
  // From here on the stored text is the encoded one, so it can no longer equal the packaged text.
  EXPECT_NE(stored(), text);
  const Json::Value saved = storedJson();
  ASSERT_TRUE(saved.isObject()) << "the saved text decodes to JSON";
  EXPECT_EQ(saved, player->toJson());
  EXPECT_EQ(saved["Money"].asInt(), 1234);
  EXPECT_EQ(saved["EquippedHero"][0]["SN"].asInt(), 10001);
}

TEST_F(PlayerTest, SavedProfileLoadsBackTheSame) {
  Player* player = load(richProfile());
  // This item is equipped already, so the list grows to two entries of the same thing, and both
  // have to survive the round trip.
  player->addEquippedItem(player->getItems().at(0));
  player->moneyChange(50);
  // Taken before the reload, because load releases the player this pointer belongs to.
  const Json::Value saved = player->toJson();
  player = load(storedJson());
  EXPECT_EQ(player->toJson(), saved);
  EXPECT_EQ(saved["EquippedItems"].size(), 2u);
  EXPECT_EQ(saved["Items"][0]["UseTime"].asInt(), 2);
}

TEST_F(PlayerTest, EquippedListsStayTheHerosLists) {
  LogCapture log;
  Player* player = load(richProfile());
  Hero* hero = player->getEquippedHero();
  ASSERT_NE(hero, nullptr);
  // The player and his hero each keep a list of what is equipped. This compares the three pairs by
  // object and order, and is run after each group of changes.
  auto same = [&] {
    EXPECT_EQ(listOf(player->getEquippedWeapons()), listOf(hero->getWeapons()));
    EXPECT_EQ(listOf(player->getEquippedEquipments()), listOf(hero->getEquipments()));
    EXPECT_EQ(listOf(player->getEquippedItems()), listOf(hero->getItems()));
  };
  same();
  Weapon* rifle = player->getWeapons().at(0);
  Weapon* mortar = player->getWeapons().at(1);
  Item* first = player->getItems().at(0);
  Item* second = player->getItems().at(1);
  Equipment* coat = player->getEquipments().at(0);

  player->addEquippedWeapon(mortar);
  player->addEquippedEquipment(coat);
  player->addEquippedItem(second);
  // An item may be equipped more than once, unlike a weapon, which is refused the second time
  // further down.
  player->addEquippedItem(first);  // a second time
  EXPECT_EQ(listOf(player->getEquippedWeapons()), (std::vector<Weapon*>{rifle, mortar}));
  EXPECT_EQ(listOf(player->getEquippedItems()), (std::vector<Item*>{first, second, first}));
  same();
  EXPECT_EQ(storedJson()["EquippedItems"].size(), 3u);

  // From first, second, first only the leading entry goes, which leaves second, first; removing
  // each match would leave second alone.
  player->deleteEquippedItem(first);  // the first occurrence goes
  EXPECT_EQ(listOf(player->getEquippedItems()), (std::vector<Item*>{second, first}));
  player->deleteEquippedWeapon(rifle);
  player->deleteEquippedEquipment(coat);
  same();
  const Json::Value saved = storedJson();
  // With the rifle gone the mortar moves up to index 0, in the stored text too.
  EXPECT_EQ(saved["EquippedWeapons"][0]["SN"].asInt(), 40002);
  EXPECT_EQ(saved["EquippedEquipments"].size(), 0u);

  // Refused changes assert, keep both lists as they were and save nothing.
  const auto stranger = engine::RefPtr<Weapon>::adopt(TemplateMgr::getInstance()->get<Weapon>(40001));
  const auto strangeItem = engine::RefPtr<Item>::adopt(TemplateMgr::getInstance()->get<Item>(43001));
  const std::string before = stored();
  // Each call breaks one precondition. The rifle was taken off above, so deleting it again is
  // refused, and mortar is still equipped, so adding it is refused too.
  struct Refusal {
    std::function<void()> call;
    const char* message;
  } refusals[] = {
      {[&] { player->addEquippedWeapon(mortar); }, "player equipped this weapon"},
      {[&] { player->addEquippedWeapon(stranger.get()); }, "player not have this weapon"},
      {[&] { player->addEquippedItem(strangeItem.get()); }, "player not have this item"},
      {[&] { player->deleteEquippedWeapon(rifle); }, "player not equip this weapon"},
      {[&] { player->deleteEquippedItem(strangeItem.get()); }, "player not equip this item"},
      {[&] { player->setEquippedHero(nullptr); }, "player not have this hero"},
  };
  for (const Refusal& r : refusals) {
    // Emptied before each call, so that a message left by the previous refusal cannot satisfy the
    // check.
    log.lines.clear();
    r.call();
    EXPECT_TRUE(log.has(std::string("Assert failed: ") + r.message)) << r.message;
    EXPECT_TRUE(log.has("Player function:")) << r.message;
  }
  EXPECT_EQ(listOf(player->getEquippedWeapons()), (std::vector<Weapon*>{mortar}));
  EXPECT_EQ(player->getEquippedHero(), hero);
  same();
  EXPECT_EQ(stored(), before);
}

TEST_F(PlayerTest, BattleCopyHasFreshWeaponsAndSharedGear) {
  Player* player = load(richProfile());
  player->addEquippedWeapon(player->getWeapons().at(1));
  player->addEquippedEquipment(player->getEquipments().at(0));
  Hero* profileHero = player->getEquippedHero();

  // The caller receives the reference and adopt takes it over, so the count of 1 below means that
  // the player keeps no hold on the copy.
  const auto copy = engine::RefPtr<Hero>::adopt(player->createNewEquippedHero());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy.get(), profileHero);
  EXPECT_EQ(copy->getReferenceCount(), 1u) << "owned by the caller alone";
  EXPECT_EQ(copy->getSN(), 10001);
  EXPECT_EQ(copy->getLevel(), 2);
  // Level 2 is copied along with its statistics: 600 + 100 = 700.
  EXPECT_EQ(copy->getMaxHitPoints(), 700.0f);
  ASSERT_EQ(copy->getWeapons().size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const Weapon* original = profileHero->getWeapons().at(i);
    const Weapon* fresh = copy->getWeapons().at(i);
    EXPECT_NE(fresh, original);
    EXPECT_EQ(fresh->getSN(), original->getSN());
    EXPECT_EQ(fresh->getLevel(), original->getLevel());
  }
  // Items and equipment are the same objects in both heroes, so a use counted through the battle
  // copy also shows in the profile. Weapons, checked above, are new objects.
  EXPECT_EQ(listOf(copy->getItems()), listOf(profileHero->getItems()));
  EXPECT_EQ(listOf(copy->getEquipments()), listOf(profileHero->getEquipments()));
  EXPECT_EQ(copy->getScale(), 0.5f);

  // The rifle at level 2 gives muzzle and hit2, the mortar gives smoke, and the equipped item
  // gives hit and heal through its skill. The equipment adds nothing.
  EXPECT_EQ(player->getAllArmatureFilename(),
            (std::vector<std::string>{"effect/muzzle", "effect/hit2", "effect/smoke", "effect/hit", "effect/heal"}));
}

TEST_F(PlayerTest, ResetKeepsHeroesTutorialAndLoginAndClearsTheRest) {
  Player* player = load(richProfile());
  player->addEquippedEquipment(player->getEquipments().at(0));
  // The name and the login days are not in the loaded profile, so they are set here to give the
  // reset something to clear.
  player->setUserName("Mara");
  player->setLoginDays(9);
  Hero* hero = player->getEquippedHero();
  player->reset();

  // The values are widened to long so that counts, flags and times fit one table. The rows after
  // the "kept" mark must come through the reset with their loaded values, the earlier ones must be
  // back at a starting value, such as 60 energy from the design's MAX.
  struct Field {
    const char* name;
    long actual, expected;
  } fields[] = {
      {"money", player->getMoney(), 0},
      {"energy", player->getPlayerEnergy(), 60},
      {"time record", player->getTimeRecord(), 0},
      {"playing scene", player->getPlayingSceneSN(), 0},
      {"play time", player->getAllPlayTimeSpan(), 0},
      {"login days", player->getLoginDays(), 1},
      {"max weapons", player->getMaxWeaponCount(), 1},
      {"max items", player->getMaxItemCount(), 1},
      {"max equipment", player->getMaxEquipCount(), 1},
      {"first play", player->getIsFristPlay(), 1},
      {"hero level", hero->getLevel(), 1},
      {"hero hit points", static_cast<long>(hero->getMaxHitPoints()), 600},
      {"equipment owned", static_cast<long>(player->getEquipments().size()), 0},
      {"equipment equipped", static_cast<long>(player->getEquippedEquipments().size()), 0},
      {"items equipped", static_cast<long>(player->getEquippedItems().size()), 0},
      {"item uses", player->getItems().at(0)->getUseTime() + player->getItems().at(1)->getUseTime(), 0},
      {"passed rounds", static_cast<long>(player->getPassedRounds().size()), 0},
      {"stored scene", settings().getIntegerForKey("scene"), 30045},
      // kept
      {"heroes", static_cast<long>(player->getHeroes().size()), 1},
      {"guide", player->getGuideSN(), 31},
      {"login year", player->loginYear, 2027},
      {"play days", player->playDays, 3},
      {"is get", player->isGet, 1},
  };
  for (const Field& f : fields) EXPECT_EQ(f.actual, f.expected) << f.name;
  // Text does not fit the table of numbers, so the name is checked apart.
  EXPECT_EQ(player->getUserName(), "");
  // The hero stays the same object; only his level, statistics and lists are set back.
  EXPECT_EQ(player->getEquippedHero(), hero);

  // Only the default weapon, the same object in all three lists.
  ASSERT_EQ(player->getWeapons().size(), 1u);
  Weapon* weapon = player->getWeapons().at(0);
  EXPECT_EQ(weapon->getSN(), 40001);
  EXPECT_EQ(weapon->getLevel(), 1);
  // Compared by object: the owned list, the equipped list and the hero's list must share one
  // weapon, or a later change of level would show in one of them only.
  EXPECT_EQ(listOf(player->getEquippedWeapons()), (std::vector<Weapon*>{weapon}));
  EXPECT_EQ(listOf(hero->getWeapons()), (std::vector<Weapon*>{weapon}));
  EXPECT_TRUE(hero->getItems().empty());
  EXPECT_TRUE(hero->getEquipments().empty());
  // The test never saves after the reset, so the match shows that reset did it.
  EXPECT_EQ(storedJson(), player->toJson());
}

TEST_F(PlayerTest, EquippedThingsWithoutAnEquippedHero) {
  LogCapture log;
  Json::Value profile = richProfile();
  // The equipped weapon and item stay in the text but have no hero to carry them, so init has to
  // choose one.
  profile.removeMember("EquippedHero");
  Player* player = load(profile);
  ASSERT_NE(player->getEquippedHero(), nullptr) << "the first owned hero carries them";
  EXPECT_EQ(player->getEquippedHero(), player->getHeroes().at(0));
  EXPECT_TRUE(log.has("no equipped hero"));
  EXPECT_EQ(player->getEquippedWeapons().size(), 1u);
  EXPECT_EQ(player->getEquippedHero()->getWeapons().size(), 1u);
  EXPECT_EQ(player->getEquippedItems().size(), 1u);

  // Now no hero is owned either, and this fixture has no config.json to take a starting hero from.
  // What was equipped is dropped, while the owned weapons remain.
  profile.removeMember("Heroes");
  log.lines.clear();
  player = load(profile);
  EXPECT_EQ(player->getEquippedHero(), nullptr);
  EXPECT_TRUE(player->getEquippedWeapons().empty());
  EXPECT_TRUE(player->getEquippedItems().empty());
  EXPECT_TRUE(log.has("no hero owned"));
  EXPECT_EQ(player->createNewEquippedHero(), nullptr);
  player->addEquippedWeapon(player->getWeapons().at(0));  // refused, no crash
  EXPECT_TRUE(player->getEquippedWeapons().empty());
  player->reset();  // no default weapon to give, no crash
  EXPECT_TRUE(player->getWeapons().empty());
}

TEST_F(PlayerTest, BrokenStoredTextsFallBackSafely) {
  // In the third text the weapon list holds the number 3, which is skipped, and an entry with an
  // unusable level, which still loads as a weapon. The time record is far beyond 64 bits and must
  // not be converted blindly.
  struct Case {
    const char* text;
    int money, weapons;
  } cases[] = {
      {"{ \"Money\": 5, ", 0, 0},  // not JSON: construction defaults
      {"[1, 2, 3]", 0, 0},         // not an object
      {"{\"Money\": \"lots\", \"Heroes\": 5, \"Weapons\": [3, {\"SN\": 40001, \"Level\": \"x\"}],"
       " \"NDayLoginInfo\": [], \"TimeRecord\": 1.5e40}",
       0, 1},  // wrong kinds read as nothing
  };
  for (const Case& c : cases) {
    LogCapture log;
    Player::release();
    // The text is encoded first, so decoding succeeds and it is the parse or the kinds of the
    // values that fail.
    settings().setStringForKey("userData", CryptMgr::getInstance()->encode(c.text));
    Player* player = Player::getInstance();
    player->init();
    EXPECT_EQ(player->getMoney(), c.money) << c.text;
    EXPECT_EQ(player->getWeapons().size(), static_cast<std::size_t>(c.weapons)) << c.text;
    EXPECT_FALSE(log.lines.empty()) << c.text;
  }
  // After a text that does not parse, the defaults are what the next save writes.
  Player::release();
  settings().setStringForKey("userData", CryptMgr::getInstance()->encode("{oops"));
  Player* player = Player::getInstance();
  player->init();
  // These are the values a player is constructed with; there is no packaged profile here that
  // could replace them.
  EXPECT_EQ(player->getPlayerEnergy(), 1);
  EXPECT_EQ(player->getPlayingSceneSN(), 30002);
  EXPECT_EQ(player->getGuideSN(), 11);
  EXPECT_EQ(player->getMaxWeaponCount(), 1);
  EXPECT_TRUE(player->getItems().empty());
  player->save();
  EXPECT_EQ(storedJson(), player->toJson());
  EXPECT_EQ(storedJson()["PlayingSceneSN"].asInt(), 30002);
}

// The starting profile the fixture ships: one hero with his default weapon.
constexpr const char* kStartingProfile =
    "{\"Money\": 2000, \"Heroes\": [{\"SN\": 10001, \"Level\": 1}], \"Weapons\": [{\"SN\": 40001, \"Level\": 1}],"
    " \"EquippedHero\": [{\"SN\": 10001, \"Level\": 1}], \"EquippedWeapons\": [{\"SN\": 40001, \"Level\": 1}]}";

// A damaged stored text is copied aside before anything can write over it,
// named in a warning, and the game starts from the starting profile.
TEST_F(PlayerTest, ADamagedStoredTextIsKeptAsideAndTheStartingProfileLoads) {
  writeConfig(kStartingProfile);
  Json::Value profile = richProfile();
  // The amounts tell the profiles apart: 777 belongs to the damaged text, 2000 to the starting
  // profile.
  profile["Money"] = 777;
  const std::string good = CryptMgr::getInstance()->encode(profile.toStyledString());
  std::string oneChar = good;
  // The replacement depends on the character found, so the text is certain to differ from the good
  // one in exactly one place.
  oneChar[good.size() / 2] = oneChar[good.size() / 2] == 'J' ? 'o' : 'J';
  std::string header = good;
  header[0] = '!';
  // Four kinds of damage: one changed character, a broken beginning, a text cut off after 20
  // characters, and one that was never encoded.
  const std::string cases[] = {oneChar, header, good.substr(0, 20), "not a profile at all"};
  // The copy is named after the settings file, the key and the current second. The clock stands
  // still, so a later copy meets the same name and needs a number.
  const std::string stem = (dir_ / "settings.json.userData.broken-").string() + std::to_string(kNow);
  int n = 0;
  for (const std::string& damaged : cases) {
    SCOPED_TRACE(damaged.substr(0, 40));
    settings().setStringForKey("userData", damaged);
    LogCapture log;
    Player::release();
    Player* player = Player::getInstance();
    player->init();
    // The first copy has the plain name, the following ones end in -1, -2 and -3.
    const std::string copy = n == 0 ? stem : stem + "-" + std::to_string(n);
    ++n;
    std::ifstream in(copy, std::ios::binary);
    std::ostringstream kept;
    kept << in.rdbuf();
    // Read back in binary and compared whole: the copy must hold the damaged text itself, not a
    // decoded or repaired form.
    EXPECT_EQ(kept.str(), damaged) << copy;
    EXPECT_TRUE(log.mentions(copy, engine::LogLevel::Warn));
    ASSERT_NE(player->getEquippedHero(), nullptr);
    EXPECT_EQ(player->getEquippedHero()->getSN(), 10001);
    EXPECT_EQ(player->getMoney(), 2000);
    // Once the copy exists, writing over the damaged text is allowed.
    player->save();
    EXPECT_EQ(storedJson()["Money"].asInt(), 2000);
  }
  // A copy that cannot be written: the stored text stays, nothing is saved over it.
  settings().setStringForKey("userData", oneChar);
  // The loop above used up four names; this fills numbers 4 to 99, so that none of the hundred
  // candidates is free and no copy can be made.
  for (int i = n; i < 100; ++i) std::ofstream(i == 0 ? stem : stem + "-" + std::to_string(i)) << "taken";
  LogCapture log;
  Player::release();
  Player* player = Player::getInstance();
  player->init();
  // moneyChange normally saves. Here the damaged text is the one record of the old profile left,
  // so the save has to be held back.
  player->moneyChange(5);
  EXPECT_EQ(stored(), oneChar);
  EXPECT_TRUE(log.has("not be saved"));
}

TEST_F(PlayerTest, AProfileWithoutAHeroGetsTheStartingHero) {
  writeConfig(kStartingProfile);
  Json::Value profile;
  // Sound JSON with money but no hero, so it does not count as damaged; just the missing part is
  // filled in.
  profile["Money"] = 5;
  LogCapture log;
  Player* player = load(profile);
  ASSERT_NE(player->getEquippedHero(), nullptr);
  EXPECT_EQ(player->getEquippedHero()->getSN(), 10001);
  EXPECT_EQ(listOf(player->getHeroes()), (std::vector<Hero*>{player->getEquippedHero()}));
  ASSERT_EQ(player->getEquippedWeapons().size(), 1u);
  EXPECT_EQ(player->getEquippedWeapons().at(0)->getSN(), 40001);
  EXPECT_EQ(listOf(player->getEquippedHero()->getWeapons()), listOf(player->getEquippedWeapons()));
  // The 5 stays, although the starting profile holds 2000: the hero and his weapon are taken from
  // it, not the money.
  EXPECT_EQ(player->getMoney(), 5);
  EXPECT_TRUE(log.has("starting hero"));
  Hero* battle = player->createNewEquippedHero();
  ASSERT_NE(battle, nullptr);
  // The battle copy belongs to the caller; here it is given back by hand because no RefPtr adopted
  // it.
  battle->release();
}

TEST_F(PlayerTest, LoadedValuesAreBoundedWithAWarning) {
  // One stored value and the way to read its effect. For the record far in the past the effect is
  // the energy: now minus that record does not fit 64 bits, yet the energy has to end at the full
  // 60. The record in the far future is moved to now.
  struct Case {
    const char* key;
    Json::Value stored;
    std::function<long(Player*)> read;
    long expected;
  };
  const Case cases[] = {
      {"Money", -50, [](Player* p) { return p->getMoney(); }, 0},
      {"Money", INT_MAX, [](Player* p) { return p->getMoney(); }, Player::kMaxMoney},
      {"MaxWeaponCount", INT_MAX, [](Player* p) { return p->getMaxWeaponCount(); }, 3},
      {"MaxItemCount", -3, [](Player* p) { return p->getMaxItemCount(); }, 1},
      {"MaxEquipCount", 0, [](Player* p) { return p->getMaxEquipCount(); }, 1},
      // Tampered far into the past: the offline credit must not overflow, energy fills.
      {"TimeRecord", Json::Int64(-9223372036854775807LL), [](Player* p) { return p->getPlayerEnergy(); }, 60},
      {"TimeRecord", Json::Int64(9223372036854775807LL), [](Player* p) { return p->getTimeRecord(); }, kNow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.stored.toStyledString());
    // Each case starts from the complete profile, so the value under test is the one thing out of
    // bounds and the warning has to name its key.
    Json::Value profile = richProfile();
    profile[c.key] = c.stored;
    LogCapture log;
    Player* player = load(profile);
    EXPECT_EQ(c.read(player), c.expected);
    EXPECT_TRUE(log.mentions(c.key, engine::LogLevel::Warn));
  }
  Json::Value profile = richProfile();
  // The use count sits inside a list entry and not at the top level, so it gets a check of its
  // own.
  profile["Items"][0]["UseTime"] = -4;
  LogCapture log;
  Player* player = load(profile);
  EXPECT_EQ(player->getItems().at(0)->getUseTime(), 0);
  EXPECT_TRUE(log.mentions("UseTime", engine::LogLevel::Warn));
}

// A data update that drops a record and later restores it must not cost the
// player the thing: it is left out of play and written back as stored.
TEST_F(PlayerTest, UnknownSerialNumbersAreWrittenBackUnchanged) {
  Json::Value profile = richProfile();
  // No design record has this number. The extra note is a member the game does not use, and it
  // must come back as well, so the entry has to be kept whole and not rebuilt from a number and a
  // level.
  Json::Value gone = entry(49999, "Level", 7);
  gone["Note"] = "as stored";
  profile["Weapons"].append(gone);
  profile["EquippedWeapons"].append(gone);
  profile["Heroes"].append(entry(19999, "Level", 4));
  profile["Equipments"].append(entry(44999, "Level", 3));
  profile["Items"].append(entry(43999, "UseTime", 9));
  profile["EquippedItems"].append(entry(43999));
  Player* player = load(profile);
  // The unknown entries stay out of the lists used in play: two known weapons are there, not
  // three.
  EXPECT_EQ(player->getWeapons().size(), 2u);
  EXPECT_EQ(player->getHeroes().size(), 1u);
  EXPECT_EQ(player->getEquipments().size(), 1u);
  EXPECT_EQ(player->getEquippedWeapons().size(), 1u);
  EXPECT_EQ(player->getEquippedItems().size(), 1u);
  // A serial number of 0 would mean that an empty object had been made in place of the unknown
  // one.
  for (const Weapon* w : player->getWeapons()) EXPECT_NE(w->getSN(), 0);

  player->save();
  const Json::Value saved = storedJson();
  // Compares whole entries, so a lost or changed member counts as missing. It searches the
  // snapshot in saved, which later saves do not alter.
  auto holds = [&](const char* key, const Json::Value& e) {
    for (const Json::Value& x : saved[key])
      if (x == e) return true;
    return false;
  };
  EXPECT_TRUE(holds("Weapons", gone));
  EXPECT_TRUE(holds("EquippedWeapons", gone));
  EXPECT_TRUE(holds("Heroes", entry(19999, "Level", 4)));
  EXPECT_TRUE(holds("Equipments", entry(44999, "Level", 3)));
  EXPECT_TRUE(holds("Items", entry(43999, "UseTime", 9)));
  EXPECT_TRUE(holds("EquippedItems", entry(43999)));
  // A second load and save keeps them still, once each.
  player = load(saved);
  player->save();
  // Two known weapons and one kept entry; a fourth would mean that the kept one is added again
  // with each save.
  EXPECT_EQ(storedJson()["Weapons"].size(), 3u);
  // A reset drops the kept weapons with the rest; heroes stay.
  player->reset();
  EXPECT_FALSE(holds("Weapons", gone) && storedJson()["Weapons"].size() != 1u);
  EXPECT_EQ(storedJson()["Weapons"].size(), 1u);
  // The playable hero and the kept entry 19999: a reset leaves the heroes alone, unknown ones
  // included.
  EXPECT_EQ(storedJson()["Heroes"].size(), 2u);
}

// Text that is not UTF-8 in a kept entry (a damaged or foreign save) is
// written back byte for byte: a save must not change what it keeps.
TEST_F(PlayerTest, KeptTextThatIsNotUtf8IsWrittenBackByteForByte) {
  // 0xff cannot occur in UTF-8, and the last two bytes begin a three-byte character that is cut
  // short. The length is 10 characters plus 4 bytes.
  const std::string odd("as stored \xff\x8f\xe6\xb6", 14);
  Json::Value profile = richProfile();
  Json::Value gone = entry(49999, "Level", 7);
  gone["Note"] = odd;
  // The same bytes as a member name, since names and values both have to survive.
  gone[odd] = 1;
  profile["Weapons"].append(gone);
  Json::StreamWriterBuilder raw;
  // Makes the writer put the bytes out as they are instead of turning them into escapes. For this
  // reason the test builds the stored text itself and does not call store.
  raw["emitUTF8"] = true;
  Player::release();
  settings().setStringForKey("userData", CryptMgr::getInstance()->encode(Json::writeString(raw, profile)));
  Player* player = Player::getInstance();
  player->init();
  const Json::Value loaded = player->toJson();
  bool found = false;
  for (const Json::Value& w : loaded["Weapons"]) found = found || w == gone;
  EXPECT_TRUE(found) << "kept as read";
  player->save();
  // After the save the stored text, decoded and parsed again, must equal what was loaded, odd
  // bytes included.
  EXPECT_EQ(storedJson(), loaded);
}

TEST_F(PlayerTest, MissingPackagedProfileAndDoubleReleaseOnlyLog) {
  LogCapture log;
  Player* player = Player::getInstance();
  player->init();  // nothing stored, no config.json
  EXPECT_TRUE(log.has("config.json"));
  EXPECT_TRUE(player->getHeroes().empty());
  Player::release();
  // The second release finds no instance and must end in a logged assertion, not in a crash.
  Player::release();
  EXPECT_TRUE(log.has("Assert failed: must init"));
  Player::getInstance();  // for TearDown
}

// The shipped data and starting profile, from the build's resource root.
class ShippedProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = makeTempDir("wf-player");
    ASSERT_FALSE(dir_.empty());
    oldRoot_ = engine::FileUtils::getInstance()->getResourceRoot();
    // Here the real data is read, so no design text is installed; the settings still go to the
    // temporary directory, and the shipped files stay as they are.
    engine::FileUtils::getInstance()->setResourceRoot(WF_TEST_RES_DIR);
    engine::UserDefault::getInstance()->setFilePath((dir_ / "settings.json").string());
    engine::Clock::setFixed(kNow);
  }
  void TearDown() override {
    Player::release();
    Game::gameRelease();
    TemplateMgr::release();
    engine::drainCurrentPool();
    engine::UserDefault::destroyInstance();
    engine::Clock::useSystem();
    engine::FileUtils::getInstance()->setResourceRoot(oldRoot_);
    fs::remove_all(dir_);
  }
  fs::path dir_;
  std::string oldRoot_;
};

TEST_F(ShippedProfileTest, StartsWithOneEquippedHeroAndHisDefaultWeapon) {
  ASSERT_NE(TemplateMgr::getInstance(), nullptr);
  Player* player = Player::getInstance();
  player->init();
  const Game* game = Game::getInstance();

  ASSERT_EQ(player->getHeroes().size(), 1u);
  Hero* hero = player->getEquippedHero();
  ASSERT_EQ(hero, player->getHeroes().at(0));
  EXPECT_NE(hero->getSN(), 0) << "the hero names a record";
  EXPECT_EQ(hero->getLevel(), 1);
  ASSERT_EQ(player->getWeapons().size(), 1u);
  Weapon* weapon = player->getWeapons().at(0);
  // The weapon in the starting profile and the default named by the hero's record are two separate
  // pieces of data; this keeps them in step.
  EXPECT_EQ(weapon->getSN(), hero->deafultWeapon);
  EXPECT_NE(weapon->getSkill(), nullptr) << "level 1 has a skill";
  EXPECT_EQ(listOf(player->getEquippedWeapons()), (std::vector<Weapon*>{weapon}));
  EXPECT_EQ(listOf(hero->getWeapons()), (std::vector<Weapon*>{weapon}));

  // The starting profile must own one entry for each item the game record lists, and each must
  // name a known record.
  EXPECT_EQ(player->getItems().size(), game->allItem.size());
  for (const Item* item : player->getItems()) EXPECT_NE(item->getSN(), 0);
  EXPECT_EQ(player->getGuideSN(), 11);
  EXPECT_TRUE(player->getIsFristPlay());
  EXPECT_EQ(player->getPlayingSceneSN(), 30045);
  // The scene is stored in the profile and in the game record; the number above pins the value,
  // this line the agreement.
  EXPECT_EQ(player->getPlayingSceneSN(), game->initScene);
  EXPECT_EQ(player->getMaxWeaponCount(), 1);
  EXPECT_EQ(player->getMaxItemCount(), 1);
  EXPECT_EQ(player->getMaxEquipCount(), 1);
  EXPECT_TRUE(player->getPassedRounds().empty());
  EXPECT_GT(player->getMoney(), 0);
  EXPECT_EQ(player->getPlayerEnergy(), game->heroUnLock.playerEnergyMAX);
}

// A save written by an earlier build of the game still loads: the codec, the
// key and the format are pinned by it.
TEST_F(ShippedProfileTest, ASaveWrittenByAnEarlierBuildStillLoads) {
  // Copied to the path SetUp gave the settings before init reads them, so the stored text is the
  // one under test and not the packaged profile.
  fs::copy_file(fs::path(WF_SOURCE_DIR) / "tests/fixtures/saved-settings.json", dir_ / "settings.json");
  LogCapture log;
  Player* player = Player::getInstance();
  player->init();
  ASSERT_NE(player->getEquippedHero(), nullptr);
  EXPECT_EQ(player->getEquippedHero()->getSN(), 10001);
  ASSERT_EQ(player->getEquippedWeapons().size(), 1u);
  EXPECT_EQ(player->getEquippedWeapons().at(0)->getSN(), 40001);
  EXPECT_EQ(player->getMoney(), 2000);
  // The saved time equals the frozen clock, so the load credits no time and leaves the record
  // alone.
  EXPECT_EQ(player->getTimeRecord(), 1'800'000'000);
  EXPECT_EQ(player->getGuideSN(), 11);
  EXPECT_FALSE(log.has("damaged"));
  // A text wrongly taken for damaged would still load a hero from the starting profile, so the
  // missing warning and the missing copy are what prove that the save itself was read.
  EXPECT_FALSE(fs::exists(dir_ / ("settings.json.userData.broken-" + std::to_string(kNow))));
}

}  // namespace

// The shipped arsenal in the battle world: with the real design records and
// the real damage script, every weapon's first and last level fired at a
// raider in front of the hero hurts it, every enemy's attack hurts the hero,
// and each item's skill does to the hero or the enemies what its
// description promises.
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/LuaHelper.h"
#include "logic/Enemy.h"
#include "logic/Hero.h"
#include "support/BattleFixture.h"
#include "template/TemplateMgr.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRaider = 20001;
const engine::Vec2 kHeroAt(200, 200);
const engine::Vec2 kRaiderAt(420, 200);

std::string readSource(const fs::path& path) {
  std::ifstream in(fs::path(WF_SOURCE_DIR) / path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every record of content/data, keyed as the packed data file keys them.
Json::Value shippedRecords() {
  Json::CharReaderBuilder builder;
  builder["allowComments"] = true;
  Json::Value doc(Json::objectValue);
  for (const auto& entry : fs::directory_iterator(fs::path(WF_SOURCE_DIR) / "content" / "data")) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    Json::Value records;
    std::string errors;
    EXPECT_TRUE(Json::parseFromStream(builder, in, &records, &errors)) << entry.path() << ": " << errors;
    for (const Json::Value& r : records) doc[TemplateMgr::memberName(r["sn"].asInt())] = r;
  }
  return doc;
}

// A fresh battle world on the shipped records: the hero, and an enemy (a
// raider unless told) on the road in front of him.
struct Arena {
  explicit Arena(int enemy = kRaider) : world(shippedRecords()) {
    EXPECT_TRUE(LuaHelper::getInstance()->runScript(readSource("content/lua/init.lua"), "init.lua"));
    hero = world.addHero(kHeroAt);
    raider = world.addEnemy(kRaiderAt, enemy);
    // Never dies, so a weapon's every hit lands on it.
    raider->setHitPoints(raider->getMaxHitPoints() * 100);
  }
  float aimAtRaider() const {
    const engine::Vec2 d = raider->getPosition() - hero->getPosition();
    return std::atan2(d.y, d.x);
  }

  BattleFixture world;
  Hero* hero = nullptr;
  Enemy* raider = nullptr;
};

class ArsenalBattle : public ::testing::Test, public Arena {};

TEST(ArsenalBattleWeapons, EveryWeaponHurtsTheRaiderInFrontAtItsFirstAndLastLevel) {
  const Json::Value doc = shippedRecords();
  const Json::Value& all = doc["1.js"]["AllWeapons"];
  ASSERT_EQ(all.size(), 6u);
  for (const Json::Value& weapon : all) {
    const Json::Value& record = doc[TemplateMgr::memberName(weapon.asInt())];
    for (int level : {1, 10}) {
      SCOPED_TRACE(record["ShowName"].asString() + " level " + std::to_string(level));
      Arena arena;
      const float before = arena.raider->getHitPoints();
      arena.world.cast(record["WeaponLevelUp"][level - 1]["Skill"].asInt(), arena.hero, arena.aimAtRaider());
      arena.world.step(90);
      EXPECT_LT(arena.raider->getHitPoints(), before);
    }
  }
}

TEST(ArsenalBattleEnemies, EveryEnemysAttackHurtsTheHero) {
  const Json::Value doc = shippedRecords();
  for (const std::string& key : doc.getMemberNames()) {
    const Json::Value& enemy = doc[key];
    const int sn = enemy["sn"].asInt();
    if (sn < 20000 || sn >= 21000) continue;
    SCOPED_TRACE(enemy["ShowName"].asString());
    Arena arena(sn);
    const float before = arena.hero->getHitPoints();
    // Enemy skills aim at the hero and hurt his side (target type 2).
    arena.world.cast(enemy["CommonKill"].asInt(), arena.raider, arena.aimAtRaider() + 3.14159265f, 2);
    arena.world.step(120);
    EXPECT_LT(arena.hero->getHitPoints(), before);
  }
}

// A duel with each kind of boss, the hero at the levels a player can have
// bought by then (the first two stages with a fresh profile; hero level and
// trail rifle level only: no equipment, no items, no other weapons): firing as fast as the rifle's cool-down
// allows, she must bring the boss down with a fifth of her hit points left.
TEST(ArsenalBattleDuels, TheHeroOutlastsEachBossAtItsPlaceOnTheRoad) {
  struct Duel {
    int stage, heroLevel, rifleLevel, boss;
  };
  const Duel duels[] = {{30045, 1, 1, 20010}, {30035, 1, 1, 20003}, {30041, 4, 4, 20006},
                        {30044, 4, 5, 20011}, {30052, 5, 6, 20007}};
  const Json::Value doc = shippedRecords();
  const auto frames = [](int ms) { return std::max(1, static_cast<int>(std::ceil(ms / (1000.0 / 60.0)))); };
  for (const Duel& d : duels) {
    SCOPED_TRACE("stage " + std::to_string(d.stage));
    Arena arena(d.boss);
    Enemy* boss = arena.raider;
    boss->setHitPoints(boss->getMaxHitPoints());
    if (boss->getIsFly()) boss->setPosition(engine::Vec2(kRaiderAt.x, 420));
    arena.hero->setLevel(d.heroLevel);
    arena.hero->setHitPoints(arena.hero->getMaxHitPoints());
    const int rifle = doc["40001.js"]["WeaponLevelUp"][d.rifleLevel - 1]["Skill"].asInt();
    const int cannon = doc[TemplateMgr::memberName(d.boss)]["CommonKill"].asInt();
    const int heroEvery = frames(doc[TemplateMgr::memberName(rifle)]["CoolDown"].asInt());
    const int bossEvery = frames(doc[TemplateMgr::memberName(cannon)]["CoolDown"].asInt());
    int frame = 0;
    for (; frame < 60 * 90 && boss->getHitPoints() > 0 && arena.hero->getHitPoints() > 0; ++frame) {
      if (frame % heroEvery == 0) arena.world.cast(rifle, arena.hero, arena.aimAtRaider());
      if (frame % bossEvery == bossEvery - 1) {
        arena.world.cast(cannon, boss, arena.aimAtRaider() + 3.14159265f, 2);
      }
      arena.world.step(1);
    }
    EXPECT_LE(boss->getHitPoints(), 0.0f) << "still standing after " << frame / 60 << " s";
    EXPECT_GT(arena.hero->getHitPoints(), arena.hero->getMaxHitPoints() * 0.2f) << "after " << frame / 60 << " s";
  }
}

TEST_F(ArsenalBattle, ItemsHealShieldAndStrengthenTheHero) {
  // Medkit: 250 at once.
  hero->setHitPoints(100);
  world.cast(41101, hero, 0.0f);
  world.step(5);  // the skill runs, then the buff starts on the hero's next update
  EXPECT_FLOAT_EQ(hero->getHitPoints(), 350);
  // Snake-oil tonic: a little every second.
  hero->setHitPoints(100);
  world.cast(41105, hero, 0.0f);
  world.step(150);
  EXPECT_GT(hero->getHitPoints(), 100 + hero->getMaxHitPoints() * 0.04f);
  // Tin shield and firewater raise defence and attack while they last.
  const float defence = hero->getDefence(), attack = hero->getAttack();
  world.cast(41106, hero, 0.0f);
  world.cast(41107, hero, 0.0f);
  world.step(5);
  EXPECT_FLOAT_EQ(hero->getDefence(), defence + 40);
  EXPECT_GT(hero->getAttack(), attack);
}

TEST_F(ArsenalBattle, DynamiteAndTheFrostFlaskStrikeTheRoadAhead) {
  for (int skill : {41103, 41104}) {
    SCOPED_TRACE(skill);
    const float before = raider->getHitPoints();
    world.cast(skill, hero, aimAtRaider());
    world.step(30);
    EXPECT_LT(raider->getHitPoints(), before);
  }
}

}  // namespace

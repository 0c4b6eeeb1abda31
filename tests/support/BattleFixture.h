// BattleFixture: a small battle world without a stage — a fixed clock, a
// design document of a few records (the given ones on top of defaults), the
// damage script, and a battle layer running in a scene with a hero and the
// enemies a test places. step() runs whole frames: the scheduler (weapons,
// fighters and their buffs, ready timers), then the physics step and the
// skill manager, as the battle's frame step does.
#pragma once

#include <json/json.h>

#include <filesystem>
#include <string>

#include "common/LuaHelper.h"
#include "engine/app/Scene.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "logic/BattleLayer.h"
#include "logic/Enemy.h"
#include "logic/Hero.h"
#include "logic/Projectile.h"
#include "logic/Records.h"
#include "logic/Skill.h"
#include "logic/SkillManager.h"
#include "SceneHarness.h"
#include "TempDir.h"
#include "template/TemplateMgr.h"

namespace battle_fixture {

constexpr int kHeroSN = 10001;
constexpr int kEnemySN = 20001;     // ground enemy, physics death
constexpr int kFlierSN = 20002;     // flier, animated death
constexpr int kDamageBuffSN = 42001;  // script damage = the caster's attack

// Damage = the caster's attack (first argument), so tests set damage by attack.
inline const char* kScript = R"(
function test_damage(attack, equipAttack, equipAttack2, air, land, level, charge, isFly)
  return attack + equipAttack
end
)";

inline Json::Value record(int sn) {
  Json::Value r(Json::objectValue);
  r["sn"] = sn;
  return r;
}

// The records every battle test shares; tests add or replace their own.
inline Json::Value baseDocument() {
  Json::Value doc(Json::objectValue);
  doc["1.js"] = record(1);
  Json::Value hero = record(kHeroSN);
  hero["initHP"] = 500;
  hero["initAttack"] = 30;
  hero["initDefence"] = 0;
  hero["initEnergy"] = 100;
  hero["Speed"] = 60;
  hero["phyAroundBox"]["width"] = 40;
  hero["phyAroundBox"]["height"] = 60;
  doc["10001.js"] = hero;
  for (int sn : {kEnemySN, kFlierSN}) {
    Json::Value enemy = record(sn);
    enemy["initHP"] = 100;
    enemy["initAttack"] = 10;
    enemy["initDefence"] = 0;
    enemy["Speed"] = 50;
    enemy["IsFly"] = sn == kFlierSN ? 1 : 2;
    enemy["deadType"] = sn == kFlierSN ? 2 : 1;
    enemy["phyAroundBox"]["width"] = 30;
    enemy["phyAroundBox"]["height"] = 40;
    doc[TemplateMgr::memberName(sn)] = enemy;
  }
  Json::Value damage = record(kDamageBuffSN);
  damage["Continuetime"] = 0;
  Json::Value effect;
  effect["BuffEffectType"] = 10;
  effect["LuaScript"] = "test_damage";
  damage["BuffEffect"].append(effect);
  doc["42001.js"] = damage;
  return doc;
}

// A hero projectile skill record: `count` straight shots of `speed`.
inline Json::Value projectileSkill(int sn, int speed, int count = 1) {
  Json::Value s = record(sn);
  s["FocusTargetType"] = 2;
  s["BUFF"] = kDamageBuffSN;
  s["ChildObject"]["OrbitType"] = 1;
  s["ChildObject"]["Speed"] = speed;
  s["ChildObject"]["Count"] = count;
  s["ChildObject"]["Length"] = 8;
  s["ChildObject"]["Width"] = 4;
  s["ChildObject"]["HitPoint"] = 1;
  return s;
}

}  // namespace battle_fixture

class BattleFixture {
 public:
  // The game's own design data and rules script from the built resource root.
  struct ShippedData {};

  explicit BattleFixture(const Json::Value& records = Json::Value(Json::objectValue)) {
    setUp();
    Json::Value doc = battle_fixture::baseDocument();
    for (const std::string& key : records.getMemberNames()) doc[key] = records[key];
    TemplateMgr::loadFromText(Json::writeString(Json::StreamWriterBuilder(), doc));
    LuaHelper::getInstance()->runScript(battle_fixture::kScript, "battle_test.lua");
    startWorld();
  }
  explicit BattleFixture(ShippedData) {
    setUp();
    oldRoot_ = engine::FileUtils::getInstance()->getResourceRoot();
    engine::FileUtils::getInstance()->setResourceRoot(WF_TEST_RES_DIR);
    TemplateMgr::release();
    TemplateMgr::getInstance();
    LuaHelper::getInstance()->init();
    startWorld();
  }

 private:
  void setUp() {
    dir_ = makeTempDir("wf-battle");
    engine::UserDefault::getInstance()->setFilePath((dir_ / "settings.json").string());
  }
  void startWorld() {
    scene_ = engine::Scene::create();
    layer_ = BattleLayer::create(nullptr);
    scene_->addChild(layer_);
    layer_->schedule(
        [this](float dt) {
          layer_->stepPhysics(dt);
          if (SkillManager* manager = layer_->getSkillManager()) manager->update(dt);
        },
        "fixture-step");
    harness_.show(scene_);
  }

 public:
  ~BattleFixture() {
    harness_.director().reset();
    engine::drainCurrentPool();
    LuaHelper::release();
    TemplateMgr::release();
    engine::UserDefault::destroyInstance();
    if (!oldRoot_.empty()) engine::FileUtils::getInstance()->setResourceRoot(oldRoot_);
    std::filesystem::remove_all(dir_);
  }
  BattleFixture(const BattleFixture&) = delete;
  BattleFixture& operator=(const BattleFixture&) = delete;

  BattleLayer* layer() const { return layer_; }
  SceneHarness& harness() { return harness_; }

  // The battle's hero on the layer at `position` (he rides no carriage here).
  Hero* addHero(const engine::Vec2& position = engine::Vec2(200, 200)) {
    auto* hero = buildRecord<Hero>(battle_fixture::kHeroSN);
    hero->init();
    hero->setLevel(1);
    hero->setPosition(position);
    layer_->addChild(hero);
    layer_->setHero(hero);
    hero->release();
    return hero;
  }
  // An enemy born at `position`.
  Enemy* addEnemy(const engine::Vec2& position, int sn = battle_fixture::kEnemySN) {
    auto* enemy = buildRecord<Enemy>(sn);
    enemy->init();
    layer_->placeEnemy(enemy, position);
    enemy->release();
    return enemy;
  }
  // A skill of record `sn` owned by `owner`, aimed at `radians`, handed to the manager.
  Skill* cast(int sn, ActionSprite* owner, float radians, int targetType = 1) {
    auto* skill = buildRecord<Skill>(sn);
    skill->init();
    skill->setOwner(owner);
    skill->setTargetType(targetType);
    skill->setRadians(radians);
    layer_->getSkillManager()->addSkill(skill);
    skill->release();
    return skill;
  }
  void step(int frames = 1) { harness_.step(frames); }

 private:
  std::filesystem::path dir_;
  std::string oldRoot_;
  SceneHarness harness_;
  engine::Scene* scene_ = nullptr;
  BattleLayer* layer_ = nullptr;
};

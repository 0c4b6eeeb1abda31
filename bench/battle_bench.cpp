// Battle budget: one frame of a crowded battle — 60 fighters crossed by 400
// projectiles, with our contact rules, skills, hits, damage buffs (through
// the Lua damage script) and sprite sync — against a bare Box2D step of the
// same bodies; and a single volley of 400 crossing a crowd of 60.
//
// Projectiles fly through (they puncture everything) and are wrapped back to
// the left edge outside the timed region, so every step carries the same load.
#include <benchmark/benchmark.h>
#include <json/json.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "common/LuaHelper.h"
#include "engine/app/Director.h"
#include "engine/app/Scene.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "logic/BattleLayer.h"
#include "logic/Enemy.h"
#include "logic/Hero.h"
#include "logic/PhysicsDefs.h"
#include "logic/Projectile.h"
#include "logic/Records.h"
#include "logic/Skill.h"
#include "logic/SkillManager.h"
#include "template/TemplateMgr.h"

namespace {

constexpr int kFighters = 60;
constexpr int kVolleys = 4;
constexpr int kPerVolley = 100;  // 400 projectiles in all
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kWrapX = 900.0f;  // well before the edge, where a shot would be taken off
constexpr float kStartX = 240.0f;

std::string design(int count, int deflection) {
  Json::Value doc(Json::objectValue);
  doc["1.js"]["sn"] = 1;
  Json::Value hero;
  hero["sn"] = 10001;
  hero["initHP"] = 500;
  hero["initAttack"] = 1;
  hero["phyAroundBox"]["width"] = 40;
  hero["phyAroundBox"]["height"] = 60;
  doc["10001.js"] = hero;
  Json::Value enemy;
  enemy["sn"] = 20001;
  enemy["initHP"] = 1000000000;
  enemy["IsFly"] = 1;
  enemy["deadType"] = 2;
  enemy["phyAroundBox"]["width"] = 30;
  enemy["phyAroundBox"]["height"] = 40;
  doc["20001.js"] = enemy;
  Json::Value damage;
  damage["sn"] = 42001;
  damage["Continuetime"] = 300;
  damage["BuffEffect"][0]["BuffEffectType"] = 10;
  damage["BuffEffect"][0]["LuaScript"] = "bench_damage";
  doc["42001.js"] = damage;
  Json::Value skill;
  skill["sn"] = 41001;
  skill["FocusTargetType"] = 2;
  skill["BUFF"] = 42001;
  skill["DoubleDamageProbability"] = 5.0;
  Json::Value& child = skill["ChildObject"];
  child["OrbitType"] = 1;
  child["Speed"] = 700;
  child["Count"] = count;
  child["Deflection"] = deflection;
  child["Length"] = 12;
  child["Width"] = 4;
  child["PunctureProbability"] = 100;
  child["HitPoint"] = 1000000;
  doc["41001.js"] = skill;
  return Json::writeString(Json::StreamWriterBuilder(), doc);
}

engine::Vec2 crowdPosition(int i) {
  return {360.0f + static_cast<float>(i % 10) * 55.0f, 180.0f + static_cast<float>(i / 10) * 70.0f};
}

// A running battle layer with a hero and a crowd of never-dying enemies.
class BattleWorld {
 public:
  BattleWorld(int count, int deflection) {
    engine::log::setSink([](engine::LogLevel, const std::string&, const std::string&) {});
    engine::Clock::setFixed(1'800'000'000);
    engine::Random::seed(7);
    auto* director = engine::Director::getInstance();
    director->reset();
    director->setFrameSize(engine::Size(960, 640));
    director->setDesignResolutionSize(960, 640);
    TemplateMgr::loadFromText(design(count, deflection));
    LuaHelper::getInstance()->runScript(
        "function bench_damage(a, e, e2, air, land, level, charge, fly) return a + e + 1 end", "bench.lua");
    scene = engine::Scene::create();
    layer = BattleLayer::create(nullptr);
    scene->addChild(layer);
    layer->schedule(
        [this](float dt) {
          layer->stepPhysics(dt);
          layer->getSkillManager()->update(dt);
        },
        "step");
    director->runWithScene(scene);
    frame();
    hero = buildRecord<Hero>(10001);
    hero->init();
    hero->setPosition(engine::Vec2(150, 380));
    layer->addChild(hero);
    layer->setHero(hero);
    hero->release();
    for (int i = 0; i < kFighters; ++i) {
      auto* enemy = buildRecord<Enemy>(20001);
      enemy->init();
      layer->placeEnemy(enemy, crowdPosition(i));
      enemy->release();
    }
    frame();
  }
  ~BattleWorld() {
    engine::Director::getInstance()->reset();
    engine::drainCurrentPool();
    LuaHelper::release();
    TemplateMgr::release();
    engine::Clock::useSystem();
    engine::log::setSink({});
  }

  // One volley from the hero, aimed at the crowd.
  Skill* volley(float radians) {
    auto* skill = buildRecord<Skill>(41001);
    skill->init();
    skill->setOwner(hero);
    skill->setTargetType(1);
    skill->setRadians(radians);
    layer->getSkillManager()->addSkill(skill);
    skill->release();
    return skill;
  }
  void frame() {
    auto* director = engine::Director::getInstance();
    director->mainLoop(kFrame);
    engine::Clock::advance(kFrame);
  }
  // Projectiles leaving the field start again on the left, each in its own
  // lane, with the velocity they had.
  void wrap() {
    int lane = 0;
    for (Skill* skill : layer->getSkillManager()->getSkills())
      for (Projectile* p : skill->getProjectiles()) {
        ++lane;
        if (!leaving(p->getPosition())) continue;
        const engine::Vec2 start = laneStart(lane);
        p->getBody()->SetTransform(physics::toMetres(start), p->getBody()->GetAngle());
        p->setPosition(start);
      }
  }
  static bool leaving(const engine::Vec2& at) { return at.x >= kWrapX || at.y <= 140.0f || at.y >= 610.0f; }
  static engine::Vec2 laneStart(int lane) { return {kStartX, 160.0f + static_cast<float>((lane * 37) % 430)}; }
  std::size_t projectileCount() const {
    std::size_t n = 0;
    for (Skill* skill : layer->getSkillManager()->getSkills()) n += skill->getProjectiles().size();
    return n;
  }

  engine::Scene* scene = nullptr;
  BattleLayer* layer = nullptr;
  Hero* hero = nullptr;
};

// The same bodies in a plain world: fighters and projectiles with the same
// shapes, filters and velocities, every non-edge contact disabled.
class BareWorld {
 public:
  explicit BareWorld(b2World& source) : world(b2Vec2(0.0f, -10.0f)) {
    world.SetAllowSleeping(true);
    world.SetContinuousPhysics(true);
    world.SetContactListener(&listener);
    for (b2Body* body = source.GetBodyList(); body; body = body->GetNext()) {
      b2BodyDef def;
      def.type = body->GetType();
      def.position = body->GetPosition();
      def.angle = body->GetAngle();
      def.linearVelocity = body->GetLinearVelocity();
      def.gravityScale = body->GetGravityScale();
      def.fixedRotation = body->IsFixedRotation();
      def.bullet = body->IsBullet();
      b2Body* copy = world.CreateBody(&def);
      for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        b2FixtureDef fd;
        fd.shape = f->GetShape();
        fd.density = f->GetDensity();
        fd.filter = f->GetFilterData();
        fd.userData.pointer = f->GetUserData().pointer;
        copy->CreateFixture(&fd);
      }
      copy->GetUserData().pointer = body->GetType() == b2_dynamicBody && isProjectileBody(body) ? 1 : 0;
    }
  }
  void step() { world.Step(kFrame, physics::kVelocityIterations, physics::kPositionIterations); }
  void wrap() {
    int lane = 0;
    for (b2Body* body = world.GetBodyList(); body; body = body->GetNext()) {
      if (body->GetUserData().pointer == 0) continue;
      ++lane;
      if (!BattleWorld::leaving(physics::toPoints(body->GetPosition()))) continue;
      body->SetTransform(physics::toMetres(BattleWorld::laneStart(lane)), body->GetAngle());
    }
  }

  b2World world;

 private:
  // Projectile bodies are the ones whose fixture carries a projectile category.
  static bool isProjectileBody(b2Body* body) {
    return body->GetFixtureList() && physics::isProjectileCategory(physics::categoryOf(body->GetFixtureList()));
  }
  struct Listener : b2ContactListener {
    void PreSolve(b2Contact* c, const b2Manifold*) override {
      const int a = physics::categoryOf(c->GetFixtureA()), b = physics::categoryOf(c->GetFixtureB());
      if (physics::isProjectileCategory(a) || physics::isProjectileCategory(b)) c->SetEnabled(false);
    }
  } listener;
};

double millis(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// 60 fighters and 400 projectiles spread over the field: our whole frame
// (scheduler, fighters and buffs, physics, skills) against a bare step.
void BM_BattleStepVsBareBox2D(benchmark::State& state) {
  BattleWorld battle(kPerVolley, 25);
  for (int v = 0; v < kVolleys; ++v) battle.volley(-0.2f + 0.13f * static_cast<float>(v));
  for (int i = 0; i < 30; ++i) {  // spread them over the field
    battle.frame();
    battle.wrap();
  }
  BareWorld bare(*battle.layer->getWorld());
  double battleMs = 0.0, bareMs = 0.0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    battle.frame();
    const auto t1 = std::chrono::steady_clock::now();
    bare.step();
    const auto t2 = std::chrono::steady_clock::now();
    battleMs += millis(t1 - t0);
    bareMs += millis(t2 - t1);
    state.PauseTiming();
    battle.wrap();
    bare.wrap();
    state.ResumeTiming();
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["projectiles"] = static_cast<double>(battle.projectileCount());
  state.counters["battle_ms"] = battleMs / n;
  state.counters["bare_ms"] = bareMs / n;
  state.counters["ratio"] = bareMs > 0.0 ? battleMs / bareMs : 0.0;
}
BENCHMARK(BM_BattleStepVsBareBox2D)->Unit(benchmark::kMillisecond);

// One volley of 400 fired into a crowd of 60, stepped until it has crossed.
void BM_VolleyOf400CrossesACrowdOf60(benchmark::State& state) {
  BattleWorld battle(400, 20);
  Skill* skill = nullptr;
  int steps = 0;
  for (auto _ : state) {
    if (!skill || steps >= 40) {
      state.PauseTiming();
      battle.layer->getSkillManager()->removeAllSkills();
      skill = battle.volley(0.0f);
      battle.frame();  // the volley is cast
      steps = 0;
      state.ResumeTiming();
    }
    battle.frame();
    ++steps;
  }
  state.counters["projectiles"] = static_cast<double>(battle.projectileCount());
}
BENCHMARK(BM_VolleyOf400CrossesACrowdOf60)->Unit(benchmark::kMillisecond);

}  // namespace

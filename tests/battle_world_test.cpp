// The battle world: the contact rules and their pair record, fighters
// entering and leaving the world, projectiles that fly and hit (fast ones
// too), volleys, explosions, and records that would divide by zero.
#include <gtest/gtest.h>

#include <cmath>

#include "logic/MyContactListener.h"
#include "logic/PhysicsDefs.h"
#include "support/BattleFixture.h"
#include "support/LogCapture.h"

using namespace battle_fixture;

namespace {

constexpr int kShotSN = 41001;
constexpr int kEnemyShotSN = 41501;

Json::Value shotRecords() {
  Json::Value r(Json::objectValue);
  r["41001.js"] = projectileSkill(kShotSN, 600);
  Json::Value enemyShot = projectileSkill(kEnemyShotSN, 600);
  r["41501.js"] = enemyShot;
  return r;
}

// A projectile of `skill` standing still at `position` (no launch, no gravity).
Projectile* placeShot(BattleLayer* layer, Skill* skill, const engine::Vec2& position, int canHit = 2) {
  Projectile* p = Projectile::create();
  p->load(skill->childObject);
  p->canHit = canHit;
  p->speed = 0;
  p->setSkill(skill);
  p->setPosition(position);
  p->createBody();
  p->getBody()->SetGravityScale(0.0f);
  layer->addChild(p);
  return p;
}

class BattleWorldTest : public ::testing::Test {
 protected:
  BattleWorldTest() : world(shotRecords()) {
    hero = world.addHero(engine::Vec2(200, 300));
    heroSkill = world.cast(kShotSN, hero, 0.0f);
    heroSkill->unscheduleAllCallbacks();  // held back: the tests place its shots by hand
  }
  MyContactListener& contacts() { return *world.layer()->getContactListener(); }
  void physicsStep() { world.layer()->stepPhysics(1.0f / 60.0f); }

  BattleFixture world;
  Hero* hero = nullptr;
  Skill* heroSkill = nullptr;
};

TEST_F(BattleWorldTest, AShotTouchingALivingEnemyIsRecordedOnceUntilCollected) {
  Enemy* enemy = world.addEnemy(engine::Vec2(600, 300));
  Projectile* p = placeShot(world.layer(), heroSkill, engine::Vec2(600, 300));
  physicsStep();
  physicsStep();
  EXPECT_EQ(contacts().size(), 1u);
  Box2dSprite* target = nullptr;
  ASSERT_TRUE(world.layer()->getHitTarget(p, target));
  EXPECT_EQ(target, enemy);
  EXPECT_FALSE(world.layer()->getHitTarget(p, target));
}

TEST_F(BattleWorldTest, ADyingEnemyIsNeitherHitNorRecorded) {
  Enemy* enemy = world.addEnemy(engine::Vec2(600, 300));
  enemy->setActionState(EAS_Dead);
  placeShot(world.layer(), heroSkill, engine::Vec2(600, 300));
  physicsStep();
  EXPECT_EQ(contacts().size(), 0u);
}

TEST_F(BattleWorldTest, AShotOverTwoEnemiesYieldsBothOnePerCall) {
  Enemy* a = world.addEnemy(engine::Vec2(600, 300));
  Enemy* b = world.addEnemy(engine::Vec2(610, 300));
  Projectile* p = placeShot(world.layer(), heroSkill, engine::Vec2(605, 300));
  physicsStep();
  Box2dSprite* first = nullptr;
  Box2dSprite* second = nullptr;
  ASSERT_TRUE(world.layer()->getHitTarget(p, first));
  ASSERT_TRUE(world.layer()->getHitTarget(p, second));
  EXPECT_EQ(first, a);  // set order: the older sprite first
  EXPECT_EQ(second, b);
}

TEST_F(BattleWorldTest, ShotsOfBothSidesRecordEachOtherOnlyWhenOneCanBeHit) {
  Enemy* shooter = world.addEnemy(engine::Vec2(900, 300));
  Skill* enemySkill = world.cast(kEnemyShotSN, shooter, 0.0f, 2);
  enemySkill->unscheduleAllCallbacks();
  struct Case {
    int heroCanHit, enemyCanHit;
    bool recorded;
  } cases[] = {{2, 2, false}, {1, 2, true}, {2, 1, true}};
  float x = 300;
  for (const Case& c : cases) {
    Projectile* p = placeShot(world.layer(), heroSkill, engine::Vec2(x, 500), c.heroCanHit);
    Projectile* q = placeShot(world.layer(), enemySkill, engine::Vec2(x, 500), c.enemyCanHit);
    physicsStep();
    EXPECT_EQ(contacts().has(p, q), c.recorded) << c.heroCanHit << "/" << c.enemyCanHit;
    // They pass through each other either way.
    EXPECT_EQ(p->getBody()->GetLinearVelocity().Length(), 0.0f);
    x += 200;
  }
}

TEST_F(BattleWorldTest, EnemiesRestOnTheFloorAndTheHeroNeverTouchesIt) {
  Enemy* enemy = world.addEnemy(engine::Vec2(600, 110 + 40));
  physicsStep();
  auto touchesGround = [&](b2Body* body) {
    for (b2ContactEdge* e = body->GetContactList(); e; e = e->next)
      if (e->other == world.layer()->getGroundBody() && e->contact->IsTouching()) return true;
    return false;
  };
  EXPECT_TRUE(touchesGround(enemy->getBody()));
  hero->setPhyPosition(engine::Vec2(200, 110 + 60));
  physicsStep();
  EXPECT_FALSE(touchesGround(hero->getBody()));
}

// A record names a sprite in either role; whichever of them goes first, no
// record is left naming freed memory.
TEST_F(BattleWorldTest, RecordsGoWithTheSpriteInEitherRole) {
  Enemy* shooter = world.addEnemy(engine::Vec2(900, 300));
  Skill* enemySkill = world.cast(kEnemyShotSN, shooter, 0.0f, 2);
  enemySkill->unscheduleAllCallbacks();
  Enemy* target = world.addEnemy(engine::Vec2(600, 300));
  Projectile* p = placeShot(world.layer(), heroSkill, engine::Vec2(600, 300), 1);
  Projectile* q = placeShot(world.layer(), enemySkill, engine::Vec2(600, 300));
  physicsStep();
  ASSERT_TRUE(contacts().has(p, target));
  ASSERT_TRUE(contacts().has(p, q));
  // The enemy shot ends: the record where it is the target goes too.
  world.layer()->removeProjectileFormConcat(q);
  EXPECT_FALSE(contacts().has(p, q));
  // The enemy leaves the battle (and is freed): records naming it go.
  EXPECT_EQ(contacts().size(), 1u);
  world.layer()->removeEnemy(target);
  EXPECT_EQ(contacts().size(), 0u);
}

TEST_F(BattleWorldTest, BodiesLetGoInsideTheStepAreDestroyedAfterIt) {
  Enemy* enemy = world.addEnemy(engine::Vec2(600, 300));
  b2World* physics = world.layer()->getWorld();
  const int before = physics->GetBodyCount();
  // A contact callback that ends the enemy while the world is locked.
  struct Ender : MyContactListener {
    Enemy* victim = nullptr;
    void PreSolve(b2Contact* c, const b2Manifold* m) override {
      MyContactListener::PreSolve(c, m);
      if (victim) victim->destroyBody();
      victim = nullptr;
    }
  } ender;
  ender.victim = enemy;
  physics->SetContactListener(&ender);
  placeShot(world.layer(), heroSkill, engine::Vec2(600, 300));
  physicsStep();
  physics->SetContactListener(world.layer()->getContactListener());
  EXPECT_EQ(enemy->getBody(), nullptr);
  EXPECT_EQ(physics->GetBodyCount(), before);  // enemy gone, shot added
}

// Without the bullet flag a fast shot must still hit a thin fighter between
// two steps: the battle sweeps the path of every shot that moved further
// than its own length.
TEST(BattleWorldSweep, AFastShotHitsAThinFighter) {
  Json::Value r(Json::objectValue);
  r["41001.js"] = projectileSkill(kShotSN, 200 * 32);  // 200 m/s: 3.3 m a frame
  Json::Value thin = battle_fixture::record(kEnemySN);
  thin["initHP"] = 1000;
  thin["IsFly"] = 1;
  thin["phyAroundBox"]["width"] = 2;  // 0.125 m wide
  thin["phyAroundBox"]["height"] = 40;
  r["20001.js"] = thin;
  BattleFixture world(r);
  Hero* hero = world.addHero(engine::Vec2(100, 300));
  Enemy* enemy = world.addEnemy(engine::Vec2(700, 300));
  world.cast(kShotSN, hero, 0.0f);
  world.step(20);
  EXPECT_LT(enemy->getHitPoints(), 1000.0f);
}

TEST(BattleWorldVolley, ChargeRaisesTheSpeedAndTheVolleyFansOut) {
  Json::Value r(Json::objectValue);
  Json::Value s = projectileSkill(kShotSN, 500, 3);
  s["IsCharge"] = 1;
  s["Charge"]["MaxTimespan"] = 2000;
  s["Charge"]["SpeedGrowUp"] = 300;
  r["41001.js"] = s;
  BattleFixture world(r);
  Hero* hero = world.addHero();
  Skill* skill = buildRecord<Skill>(kShotSN);
  skill->init();
  skill->setOwner(hero);
  skill->setTargetType(1);
  skill->setChargeTimespan(2500);  // capped at 2000
  skill->run(0.0f);
  ASSERT_EQ(skill->getProjectiles().size(), 3u);
  const int expected[] = {1100, 917, 734};
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(skill->getProjectiles().at(i)->speed, expected[i]);
  skill->release();
}

// Records that would divide by zero: "Count" below 1 fires one shot, a shot
// of speed 0 keeps its angle, each with a log line.
TEST(BattleWorldVolley, BrokenRecordsAreReadSafely) {
  Json::Value r(Json::objectValue);
  r["41001.js"] = projectileSkill(kShotSN, 0, 0);
  BattleFixture world(r);
  Hero* hero = world.addHero();
  LogCapture log;
  Skill* skill = world.cast(kShotSN, hero, 0.3f);
  world.step(3);
  ASSERT_EQ(skill->getProjectiles().size(), 1u);
  EXPECT_TRUE(log.mentions("\"Count\" 0 read as 1"));
  EXPECT_TRUE(log.mentions("\"Speed\" 0"));
  Projectile* p = skill->getProjectiles().at(0);
  EXPECT_FALSE(std::isnan(p->getRotation()));
  EXPECT_FALSE(std::isnan(p->getBody()->GetAngle()));
}

TEST(BattleWorldVolley, AimingExactlyAtTheHeroKeepsTheAngle) {
  Json::Value r(Json::objectValue);
  r["41001.js"] = projectileSkill(kShotSN, 600);
  BattleFixture world(r);
  Hero* hero = world.addHero(engine::Vec2(200, 300));
  world.layer()->setAim(true, hero->getActualPosition() + world.layer()->getPosition());
  LogCapture log;
  Skill* skill = world.cast(kShotSN, hero, 0.25f);
  world.step(2);
  EXPECT_FLOAT_EQ(skill->getRadians(), 0.25f);
  EXPECT_TRUE(log.mentions("previous angle kept"));
}

// An exploding shell bursts on the side it was fired at: an enemy's shell
// hurts the hero, never the enemies around him.
TEST(BattleWorldBoom, AShellHitsTheSideItWasFiredAt) {
  Json::Value r(Json::objectValue);
  Json::Value shell = projectileSkill(kEnemyShotSN, 900);
  shell["ChildObject"]["IsBoom"] = 1;
  shell["ChildObject"]["BoomRadius"] = 300;
  r["41501.js"] = shell;
  Json::Value heroShell = shell;
  heroShell["sn"] = kShotSN;
  r["41001.js"] = heroShell;
  BattleFixture world(r);
  Hero* hero = world.addHero(engine::Vec2(200, 300));
  Enemy* shooter = world.addEnemy(engine::Vec2(700, 300), kFlierSN);
  Enemy* bystander = world.addEnemy(engine::Vec2(260, 300), kFlierSN);
  world.step(1);
  world.cast(kEnemyShotSN, shooter, static_cast<float>(M_PI), 2);
  world.step(40);
  EXPECT_LT(hero->getHitPoints(), 500.0f);
  EXPECT_EQ(bystander->getHitPoints(), 100.0f);
  EXPECT_EQ(shooter->getHitPoints(), 100.0f);

  // The hero's shell hurts every enemy near where it bursts.
  world.cast(kShotSN, hero, 0.0f);
  world.step(40);
  EXPECT_LT(bystander->getHitPoints(), 100.0f);
}

}  // namespace

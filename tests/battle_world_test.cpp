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

// One shot for each side, both at speed 600. The hero's skills use the first number and the
// enemies' the second, so that one world can hold shots that meet.
Json::Value shotRecords() {
  Json::Value r(Json::objectValue);
  r["41001.js"] = projectileSkill(kShotSN, 600);
  Json::Value enemyShot = projectileSkill(kEnemyShotSN, 600);
  r["41501.js"] = enemyShot;
  return r;
}

// A projectile of `skill` standing still at `position` (no launch, no gravity).
Projectile* placeShot(BattleLayer* layer, Skill* skill, const engine::Vec2& position, int canHit = 2) {
  // The order matters: the overrides follow load(), which fills the shot from the record, and the
  // body is made once skill and position are set. After addChild() the layer holds the shot, so
  // the returned pointer is borrowed. A canHit of 1 lets other shots hit it, 2 does not.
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

// Gives each test a world with a hero and one skill of his whose callbacks are stopped, so that it
// fires nothing and merely lends its side to the shots set down by placeShot(). Tests then run
// bare physics steps and look at the contact record.
class BattleWorldTest : public ::testing::Test {
 protected:
  BattleWorldTest() : world(shotRecords()) {
    hero = world.addHero(engine::Vec2(200, 300));
    heroSkill = world.cast(kShotSN, hero, 0.0f);
    heroSkill->unscheduleAllCallbacks();  // held back: the tests place its shots by hand
  }
  MyContactListener& contacts() { return *world.layer()->getContactListener(); }
  // Advances the physics alone, not a whole frame. Shots and skills get no update, so what the
  // listener has recorded stays in place until the test reads or collects it.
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
  // The shot overlaps the enemy through both steps, but the pair is held once. Otherwise one touch
  // would count again for every step it lasts.
  EXPECT_EQ(contacts().size(), 1u);
  Box2dSprite* target = nullptr;
  ASSERT_TRUE(world.layer()->getHitTarget(p, target));
  EXPECT_EQ(target, enemy);
  // getHitTarget() removes the pair as it hands it over, so the second call finds nothing although
  // the bodies still overlap and no new step has run.
  EXPECT_FALSE(world.layer()->getHitTarget(p, target));
}

TEST_F(BattleWorldTest, ADyingEnemyIsNeitherHitNorRecorded) {
  Enemy* enemy = world.addEnemy(engine::Vec2(600, 300));
  // The state is set before the shot arrives, so the contact is judged against a dying enemy from
  // its very first step.
  enemy->setActionState(EAS_Dead);
  placeShot(world.layer(), heroSkill, engine::Vec2(600, 300));
  physicsStep();
  EXPECT_EQ(contacts().size(), 0u);
}

TEST_F(BattleWorldTest, AShotOverTwoEnemiesYieldsBothOnePerCall) {
  Enemy* a = world.addEnemy(engine::Vec2(600, 300));
  Enemy* b = world.addEnemy(engine::Vec2(610, 300));
  // At x = 605 the shot lies between the enemies at 600 and 610 and overlaps both, so a single
  // step records two pairs for it.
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
  // The last argument is 2 in these tests when an enemy casts, which puts the skill's shots on the
  // side opposed to the hero's.
  Skill* enemySkill = world.cast(kEnemyShotSN, shooter, 0.0f, 2);
  enemySkill->unscheduleAllCallbacks();
  struct Case {
    int heroCanHit, enemyCanHit;
    bool recorded;
  } cases[] = {{2, 2, false}, {1, 2, true}, {2, 1, true}};
  // Each pair gets its own place, x = 300, 500 and 700, so that shots left from an earlier case
  // cannot touch the next pair. The height of 500 keeps them away from the fighters at 300.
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
    // A body's contact list also holds pairs whose bounding boxes merely overlap, so finding the
    // ground in it is not enough: IsTouching() tells whether the shapes really meet.
    for (b2ContactEdge* e = body->GetContactList(); e; e = e->next)
      if (e->other == world.layer()->getGroundBody() && e->contact->IsTouching()) return true;
    return false;
  };
  EXPECT_TRUE(touchesGround(enemy->getBody()));
  // Moves the hero to a height where he would meet the floor, so that the check below rests on the
  // contact rule and not on distance.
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
  // This shot can be hit (1), so it is recorded against the enemy shot q as well as against the
  // enemy. The two pairs have p in common but a different partner, which lets the test remove them
  // one at a time.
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
      // The normal contact rules run first, so the pair is handled as in a real battle before its
      // enemy loses the body.
      MyContactListener::PreSolve(c, m);
      if (victim) victim->destroyBody();
      // Cleared after the first contact, so a later PreSolve in the same step does not end the
      // enemy again.
      victim = nullptr;
    }
  } ender;
  ender.victim = enemy;
  physics->SetContactListener(&ender);
  placeShot(world.layer(), heroSkill, engine::Vec2(600, 300));
  physicsStep();
  // ender lives on this test's stack, so the physics world gets the layer's own listener back
  // before it goes out of scope.
  physics->SetContactListener(world.layer()->getContactListener());
  // The enemy gives up its body at once, though Box2D refuses to destroy bodies while a step is
  // running. The real removal comes after the step, and the count then reads one less for the
  // enemy and one more for the shot.
  EXPECT_EQ(enemy->getBody(), nullptr);
  EXPECT_EQ(physics->GetBodyCount(), before);  // enemy gone, shot added
}

// Without the bullet flag a fast shot must still hit a thin fighter between
// two steps: the battle sweeps the path of every shot that moved further
// than its own length.
TEST(BattleWorldSweep, AFastShotHitsAThinFighter) {
  Json::Value r(Json::objectValue);
  // 6400 points a second is about 107 points a frame, while the enemy's box is 0.125 m or 4 points
  // wide. The shot can stand before it in one frame and behind it in the next without ever
  // overlapping it.
  r["41001.js"] = projectileSkill(kShotSN, 200 * 32);  // 200 m/s: 3.3 m a frame
  Json::Value thin = battle_fixture::record(kEnemySN);
  thin["initHP"] = 1000;
  // A flier keeps its height of 300, level with the shot; one that falls would drop out of the
  // line of fire.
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
  // The charge counts up to the record's 2000 ms, so the speed becomes 500 + 300 * 2 = 1100.
  // Without the cap, 2500 ms would give 1250.
  skill->setChargeTimespan(2500);  // capped at 2000
  skill->run(0.0f);
  ASSERT_EQ(skill->getProjectiles().size(), 3u);
  // Each later shot of the volley is slower by 183, which is a sixth of 1100 in whole numbers:
  // 1100, 917, 734.
  const int expected[] = {1100, 917, 734};
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(skill->getProjectiles().at(i)->speed, expected[i]);
  // The skill was run directly and never given to a skill manager, so this gives back the one
  // reference that buildRecord() handed out.
  skill->release();
}

// Records that would divide by zero: "Count" below 1 fires one shot, a shot
// of speed 0 keeps its angle, each with a log line.
TEST(BattleWorldVolley, BrokenRecordsAreReadSafely) {
  Json::Value r(Json::objectValue);
  r["41001.js"] = projectileSkill(kShotSN, 0, 0);
  BattleFixture world(r);
  Hero* hero = world.addHero();
  // Created before the cast, because the messages it has to catch are written while the skill is
  // launched.
  LogCapture log;
  Skill* skill = world.cast(kShotSN, hero, 0.3f);
  world.step(3);
  ASSERT_EQ(skill->getProjectiles().size(), 1u);
  EXPECT_TRUE(log.mentions("\"Count\" 0 read as 1"));
  EXPECT_TRUE(log.mentions("\"Speed\" 0"));
  Projectile* p = skill->getProjectiles().at(0);
  // An angle worked out from a direction of zero length can become NaN. It would then pass into
  // the node's drawing and the body's transform, so both are checked.
  EXPECT_FALSE(std::isnan(p->getRotation()));
  EXPECT_FALSE(std::isnan(p->getBody()->GetAngle()));
}

TEST(BattleWorldVolley, AimingExactlyAtTheHeroKeepsTheAngle) {
  Json::Value r(Json::objectValue);
  r["41001.js"] = projectileSkill(kShotSN, 600);
  BattleFixture world(r);
  Hero* hero = world.addHero(engine::Vec2(200, 300));
  // The aim is given in the coordinates outside the layer, so the layer's own position is added to
  // the hero's. The vector from hero to aim then has length zero and no direction.
  world.layer()->setAim(true, hero->getActualPosition() + world.layer()->getPosition());
  LogCapture log;
  Skill* skill = world.cast(kShotSN, hero, 0.25f);
  world.step(2);
  // The cast angle of 0.25 survives the frames in which the skill would otherwise turn towards the
  // aim.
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
  // A JSON value is copied whole, so changing the number here leaves the enemy's record as it was.
  // Both shells burst with the same radius of 300.
  Json::Value heroShell = shell;
  heroShell["sn"] = kShotSN;
  r["41001.js"] = heroShell;
  BattleFixture world(r);
  Hero* hero = world.addHero(engine::Vec2(200, 300));
  Enemy* shooter = world.addEnemy(engine::Vec2(700, 300), kFlierSN);
  // The bystander stands 60 points from the hero, deep inside the blast radius of 300 and in the
  // path of the shell. Only the side the shell is aimed at can spare him.
  Enemy* bystander = world.addEnemy(engine::Vec2(260, 300), kFlierSN);
  world.step(1);
  world.cast(kEnemyShotSN, shooter, static_cast<float>(M_PI), 2);
  // The 500 points between shooter and hero take about 34 frames at speed 900, so 40 frames cover
  // the flight and the burst.
  world.step(40);
  EXPECT_LT(hero->getHitPoints(), 500.0f);
  EXPECT_EQ(bystander->getHitPoints(), 100.0f);
  EXPECT_EQ(shooter->getHitPoints(), 100.0f);

  // The hero's shell hurts every enemy near where it bursts.
  world.cast(kShotSN, hero, 0.0f);
  world.step(40);
  EXPECT_LT(bystander->getHitPoints(), 100.0f);
}

// A shell that strikes a large enemy at its edge bursts there: the enemy it
// struck is hurt even though its centre lies beyond the blast radius.
TEST(BattleWorldBoom, TheEnemyStruckIsCaughtByTheBlast) {
  Json::Value r(Json::objectValue);
  Json::Value shell = projectileSkill(kShotSN, 900);
  shell["ChildObject"]["IsBoom"] = 1;
  // A radius of 5 is far too small to reach the centre of an enemy struck at its edge, so a test
  // by distance alone would miss the very one the shell hit.
  shell["ChildObject"]["BoomRadius"] = 5;
  r["41001.js"] = shell;
  BattleFixture world(r);
  Hero* hero = world.addHero(engine::Vec2(200, 300));
  Enemy* target = world.addEnemy(engine::Vec2(600, 300), kFlierSN);
  world.step(1);
  world.cast(kShotSN, hero, 0.0f);
  world.step(40);
  EXPECT_LT(target->getHitPoints(), 100.0f);
}

// ---- skills ----

Json::Value rangeSkill(int sn, int type, int timeSpan) {
  Json::Value s = battle_fixture::record(sn);
  // One record serves both shapes: the sector (type 2) reads radius and angle, the beam (type 3)
  // reads width and height. The time span is in milliseconds, so 500 lasts about 30 frames.
  s["FocusTargetType"] = 3;
  s["BUFF"] = kDamageBuffSN;
  s["Range"]["RangeType"] = type;
  s["Range"]["Radius"] = 200;
  s["Range"]["Angle"] = 60;
  s["Range"]["Width"] = 300;
  s["Range"]["Height"] = 40;
  s["Range"]["TimeSpan"] = timeSpan;
  s["ChildObject"]["Attack"] = 1;
  return s;
}

TEST(SkillShapes, SectorCornersAreNotWrappedAroundPi) {
  // The skill is used for its geometry alone: it reads its record, gets no owner and joins no
  // battle, so it can live on the stack.
  Skill skill;
  static_cast<TemplateBase&>(skill).ReadJsonImpl(rangeSkill(41401, 2, 500));
  const engine::Vec2 c(0, 0);
  // Slightly less than pi, so the corners above the axis, whose angles lie just below pi, differ
  // little from it. Those below the axis lie just above -pi and differ by nearly a full turn.
  const float left = static_cast<float>(M_PI) - 0.01f;  // facing left
  struct Case {
    const char* name;
    engine::Rect box;
    float radians;
    bool inside;
  } cases[] = {
      {"ahead, in reach", {100, -5, 10, 10}, 0.0f, true},
      {"ahead, out of reach", {250, -5, 10, 10}, 0.0f, false},
      {"beside, outside the angle", {0, 100, 10, 10}, 0.0f, false},
      {"behind, facing left, above the axis", {-120, 2, 10, 10}, left, true},
      // Just below the axis the corners point near -pi: 360 degrees off, refused.
      {"behind, facing left, below the axis", {-120, -12, 10, 10}, left, false},
  };
  for (const Case& k : cases) EXPECT_EQ(skill.sectorContains(k.box, c, k.radians), k.inside) << k.name;
}

TEST(SkillShapes, BeamRectangles) {
  Skill skill;
  static_cast<TemplateBase&>(skill).ReadJsonImpl(rangeSkill(41402, 3, 500));
  // From (100, 300) the beam is 300 long and 40 high, so facing right it ends at x = 400 and
  // covers y = 280 to 320. The box at 420 is past the end and the one at 330 above it. Turned by
  // pi / 2 it reaches up to y = 600 and takes in the box at 500.
  const engine::Vec2 c(100, 300);
  struct Case {
    const char* name;
    engine::Rect box;
    float radians;
    bool inside;
  } cases[] = {
      {"on the beam", {300, 290, 20, 20}, 0.0f, true},
      {"past its end", {420, 290, 20, 20}, 0.0f, false},
      {"above it", {300, 330, 20, 20}, 0.0f, false},
      {"behind the caster", {40, 290, 20, 20}, 0.0f, false},
      {"straight up, turned onto it", {90, 500, 20, 20}, static_cast<float>(M_PI / 2), true},
      {"straight up, aimed ahead", {90, 500, 20, 20}, 0.0f, false},
  };
  for (const Case& k : cases) EXPECT_EQ(skill.beamContains(k.box, c, k.radians), k.inside) << k.name;
}

TEST(SkillTiming, ASkillRunsAfterItsReadyTime) {
  Json::Value r(Json::objectValue);
  Json::Value s = projectileSkill(kShotSN, 600);
  s["ReadyTime"] = 1500;
  r["41001.js"] = s;
  BattleFixture world(r);
  Hero* hero = world.addHero();
  Skill* skill = world.cast(kShotSN, hero, 0.0f);
  // 1500 ms are 90 frames at 60 a second: after 88 the skill is still getting ready and finds no
  // targets, and after 91 in all it has run and fired.
  world.step(88);
  EXPECT_EQ(skill->getSkillState(), ESS_Ready);
  EXPECT_TRUE(skill->FindTarget().empty());
  world.step(3);
  EXPECT_EQ(skill->getSkillState(), ESS_Running);
  EXPECT_EQ(skill->getProjectiles().size(), 1u);
}

TEST(SkillHits, AnAreaHitsEachEnemyOnceAndShootsDownShells) {
  Json::Value r(Json::objectValue);
  r["41401.js"] = rangeSkill(41401, 2, 500);
  Json::Value shell = projectileSkill(kEnemyShotSN, 0);
  // The shell can be shot down and bears three points of damage. With speed 0 it stays where the
  // test puts it, so the area has it in reach on every frame.
  shell["ChildObject"]["CanHit"] = 1;
  shell["ChildObject"]["HitPoint"] = 3;
  r["41501.js"] = shell;
  BattleFixture world(r);
  Hero* hero = world.addHero(engine::Vec2(200, 300));
  Enemy* inside = world.addEnemy(engine::Vec2(320, 300), kFlierSN);
  Enemy* later = world.addEnemy(engine::Vec2(900, 300), kFlierSN);
  Enemy* shooter = world.addEnemy(engine::Vec2(700, 300), kFlierSN);
  world.step(1);
  Skill* enemySkill = world.cast(kEnemyShotSN, shooter, 0.0f, 2);
  world.step(1);
  ASSERT_EQ(enemySkill->getProjectiles().size(), 1u);
  // Held by a reference because an ended shell is taken from its skill, and its state is read
  // after that.
  const engine::RefPtr<Projectile> shell1 = enemySkill->getProjectiles().at(0);
  // The body is moved, not just the node, since the node follows its body in flight. The new place
  // is about 130 points from the hero, within the radius of 200.
  shell1->getBody()->SetTransform(physics::toMetres(engine::Vec2(330, 320)), 0);

  const engine::RefPtr<Skill> area = world.cast(41401, hero, 0.0f);
  world.step(3);  // run, hit, and the buff's damage on the enemy's next update
  EXPECT_FLOAT_EQ(inside->getHitPoints(), 70.0f);  // hero attack 30, once
  world.step(5);
  // Five more frames inside the area cost nothing further. The enemy carries a mark once it has
  // been hit, and that mark is what the end of the skill has to clear.
  EXPECT_FLOAT_EQ(inside->getHitPoints(), 70.0f);
  EXPECT_EQ(shell1->getProjectileState(), Projectile::kEnded);  // 1 point a frame for 3 frames
  later->setPosition(engine::Vec2(330, 280));  // walks in while the area lasts
  world.step(3);
  EXPECT_FLOAT_EQ(later->getHitPoints(), 70.0f);
  // With the 11 frames already run this passes the 500 ms of the area, so the skill ends and takes
  // back its marks. A mark left behind would shield the enemy from the next area.
  world.step(30);
  EXPECT_EQ(area->getSkillState(), ESS_Ended);
  EXPECT_FALSE(inside->getIsRangeHited());  // the end clears the marks
}

TEST(SkillHits, PuncturingShotsFlyOnAndEveryShotOfAVolleyHitsWhatItFound) {
  Json::Value r(Json::objectValue);
  Json::Value s = projectileSkill(kShotSN, 300, 2);
  // At 100 per cent the shot passes through whatever it hits, so the result does not depend on
  // chance.
  s["ChildObject"]["PunctureProbability"] = 100;
  r["41001.js"] = s;
  BattleFixture world(r);
  Hero* hero = world.addHero(engine::Vec2(100, 400));
  Enemy* a = world.addEnemy(engine::Vec2(500, 400), kFlierSN);
  Enemy* b = world.addEnemy(engine::Vec2(500, 600), kFlierSN);
  world.step(1);
  Skill* skill = world.cast(kShotSN, hero, 0.0f);
  world.step(1);
  ASSERT_EQ(skill->getProjectiles().size(), 2u);
  Projectile* p1 = skill->getProjectiles().at(0);
  Projectile* p2 = skill->getProjectiles().at(1);
  p1->getBody()->SetTransform(physics::toMetres(a->getPosition()), 0);
  p2->getBody()->SetTransform(physics::toMetres(b->getPosition()), 0);
  world.step(1);
  for (Projectile* p : {p1, p2}) {
    // p1 lies on a and p2 on b, yet each has both enemies among its targets: what one shot of a
    // volley finds is applied for every shot of it. Enemies already in a shot's list are not new
    // to it, which matters for shots that fly on.
    EXPECT_TRUE(p->getHitTargets().contains(a));
    EXPECT_TRUE(p->getHitTargets().contains(b));
    EXPECT_EQ(p->getProjectileState(), Projectile::kFlying);
  }
  world.step(1);
  // Both hits carry the same damage buff, and a buff replaces one of its own
  // number: the enemy takes the damage once for the frame.
  EXPECT_FLOAT_EQ(a->getHitPoints(), 70.0f);
}

TEST(SkillHits, ShotsOfBothSidesWearEachOtherDown) {
  Json::Value r(Json::objectValue);
  Json::Value mine = projectileSkill(kShotSN, 0);
  // Each shot loses the other's attack once. The hero's shot goes from 3 to 3 - 1 = 2 and flies
  // on; the enemy's goes from 2 to 2 - 2 = 0 and ends.
  mine["ChildObject"]["Attack"] = 2;
  mine["ChildObject"]["HitPoint"] = 3;
  r["41001.js"] = mine;
  Json::Value theirs = projectileSkill(kEnemyShotSN, 0);
  theirs["ChildObject"]["CanHit"] = 1;
  theirs["ChildObject"]["Attack"] = 1;
  theirs["ChildObject"]["HitPoint"] = 2;
  r["41501.js"] = theirs;
  BattleFixture world(r);
  Hero* hero = world.addHero(engine::Vec2(300, 400));
  Enemy* shooter = world.addEnemy(engine::Vec2(800, 400), kFlierSN);
  world.step(1);
  Skill* enemySkill = world.cast(kEnemyShotSN, shooter, 0.0f, 2);
  Skill* heroSkill = world.cast(kShotSN, hero, 0.0f);
  world.step(1);
  // References, because the shot that ends leaves its skill's list and would otherwise be gone
  // before its hit points are read.
  const engine::RefPtr<Projectile> q = enemySkill->getProjectiles().at(0);
  const engine::RefPtr<Projectile> p = heroSkill->getProjectiles().at(0);
  // They meet away from both fighters.
  for (Projectile* shot : {p.get(), q.get()}) shot->getBody()->SetTransform(physics::toMetres(engine::Vec2(550, 500)), 0);
  world.step(3);  // the contact is found, recorded, then collected
  EXPECT_EQ(q->hitPoint, 0);
  EXPECT_EQ(q->getProjectileState(), Projectile::kEnded);
  EXPECT_EQ(p->hitPoint, 2);
  EXPECT_EQ(p->getProjectileState(), Projectile::kFlying);
}

TEST(SkillHits, SelfAndStrikeSkills) {
  Json::Value r(Json::objectValue);
  Json::Value heal = battle_fixture::record(41601);
  heal["FocusTargetType"] = 1;
  heal["BUFF"] = 42201;
  r["41601.js"] = heal;
  Json::Value healBuff = battle_fixture::record(42201);
  healBuff["BuffEffect"][0]["BuffEffectType"] = 5;
  healBuff["BuffEffect"][0]["ValueType"] = 1;
  healBuff["BuffEffect"][0]["value"] = 100;
  r["42201.js"] = healBuff;
  Json::Value strike = battle_fixture::record(41602);
  strike["FocusTargetType"] = 4;
  strike["BUFF"] = kDamageBuffSN;
  r["41602.js"] = strike;
  BattleFixture world(r);
  Hero* hero = world.addHero();
  Enemy* bomber = world.addEnemy(engine::Vec2(500, 300), kFlierSN);
  // Lowered from his full 500 so that the healing of 100 has room to show.
  hero->setHitPoints(300);
  const engine::RefPtr<Skill> self = world.cast(41601, hero, 0.0f);
  world.step(3);
  EXPECT_FLOAT_EQ(hero->getHitPoints(), 400.0f);
  EXPECT_EQ(self->getParent(), nullptr);  // spent after one frame
  // Runs on the same hero after the healing, so his hit points go from 400 to 390. The bomber
  // casts at the hero's side, hence the 2.
  world.cast(41602, bomber, 0.0f, 2);
  world.step(3);
  EXPECT_EQ(bomber->getActionState(), EAS_Dead);  // spent by its own strike
  EXPECT_FLOAT_EQ(hero->getHitPoints(), 390.0f);   // the bomber's attack 10
}

// ---- projectiles in flight ----

TEST(ProjectileFlight, StraightShotsKeepTheirSpeedAndShellsFallToTheGround) {
  Json::Value r(Json::objectValue);
  r["41001.js"] = projectileSkill(kShotSN, 800);
  Json::Value shell = projectileSkill(41002, 400);  // lands about 500 points ahead
  shell["ChildObject"]["OrbitType"] = 2;
  r["41002.js"] = shell;
  BattleFixture world(r);
  Hero* hero = world.addHero(engine::Vec2(200, 300));
  const engine::RefPtr<Skill> straight = world.cast(kShotSN, hero, 0.0f);
  const engine::RefPtr<Skill> lob = world.cast(41002, hero, static_cast<float>(M_PI / 4));
  world.step(2);
  ASSERT_EQ(straight->getProjectiles().size(), 1u);
  ASSERT_EQ(lob->getProjectiles().size(), 1u);
  const engine::RefPtr<Projectile> shot = straight->getProjectiles().at(0);
  const engine::RefPtr<Projectile> falling = lob->getProjectiles().at(0);
  world.step(10);
  // Box2D works in metres a second and the record in points, so the speed is multiplied by the
  // points per metre before the two are compared. The zero upward speed shows that gravity leaves
  // this shot alone.
  EXPECT_NEAR(shot->getBody()->GetLinearVelocity().x * physics::kPtmRatio, 800.0f, 0.5f);
  EXPECT_FLOAT_EQ(shot->getBody()->GetLinearVelocity().y, 0.0f);
  EXPECT_TRUE(shot->isVisible());
  float peak = 0;
  // Stops when the skill has let go of the shell. The limit of 300 frames, five seconds, lets the
  // test fail instead of hanging if the shell never lands.
  for (int i = 0; i < 300 && !lob->getProjectiles().empty(); ++i) {
    world.step(1);
    peak = std::max(peak, falling->getPositionY());
  }
  EXPECT_GT(peak, 400.0f);                   // it rose, then came down
  EXPECT_TRUE(lob->getProjectiles().empty());  // taken off at the ground line
  // The shell has already left its skill here; the reference taken above is what keeps its last
  // position readable.
  EXPECT_LE(falling->getPositionY(), physics::kFloorPoints);
}

TEST(ProjectileFlight, LeftFlyingShotsAreDrawnMirroredNotTurned) {
  Json::Value r(Json::objectValue);
  r["41501.js"] = projectileSkill(kEnemyShotSN, 600);
  BattleFixture world(r);
  world.addHero(engine::Vec2(100, 300));
  Enemy* shooter = world.addEnemy(engine::Vec2(800, 500), kFlierSN);
  const engine::RefPtr<Skill> skill = world.cast(kEnemyShotSN, shooter, static_cast<float>(M_PI), 2);
  world.step(4);
  ASSERT_EQ(skill->getProjectiles().size(), 1u);
  Projectile* p = skill->getProjectiles().at(0);
  // The shot flies at an angle of pi but is drawn with no rotation and a negative horizontal
  // scale. Turned by half a circle, the picture would be upside down.
  EXPECT_NEAR(p->getRotation(), 0.0f, 1e-3f);
  EXPECT_LT(p->getScaleX(), 0.0f);
  EXPECT_LT(p->getBody()->GetLinearVelocity().x, 0.0f);
}

TEST(ProjectileFlight, TheHitBoxStaysCentredOnTheShot) {
  Json::Value r(Json::objectValue);
  Json::Value s = projectileSkill(kShotSN, 0);
  s["ChildObject"]["Length"] = 40;
  s["ChildObject"]["Width"] = 10;
  BattleFixture world(r);
  auto skill = engine::RefPtr<Skill>::adopt(new Skill());
  static_cast<TemplateBase*>(skill.get())->ReadJsonImpl(s);
  engine::RefPtr<Projectile> p = Projectile::create();
  p->load(skill->childObject);
  p->setPosition(engine::Vec2(100, 200));
  // Length runs along x and width along y, each spread evenly about (100, 200): 100 - 20 = 80 and
  // 200 - 5 = 195. An uncentred box would strike ahead of the picture or behind it.
  EXPECT_EQ(p->getHitbox(), engine::Rect(80, 195, 40, 10));
  // Placing a shot by hand does not touch its last position, so the two are separate values and
  // the box depends on the current one.
  EXPECT_EQ(p->getLastPosition(), engine::Vec2(0, 0));
}

// The muzzle effect comes with the shot for quick weapons, after the ready
// time for slow ones.
TEST(HeroCasting, TheCastEffectWaitsForSlowWeapons) {
  Json::Value r(Json::objectValue);
  // The limit is a cool-down of 200: that weapon still counts as quick, and 201 is the first slow
  // one. Both get the same ready time, so the cool-down alone decides.
  for (int coolDown : {200, 201}) {
    Json::Value s = projectileSkill(41000 + coolDown, 600);
    s["CoolDown"] = coolDown;
    s["ReadyTime"] = 300;
    r[TemplateMgr::memberName(41000 + coolDown)] = s;
    Json::Value w = battle_fixture::record(40000 + coolDown);
    w["WeaponLevelUp"][0]["Level"] = 1;
    w["WeaponLevelUp"][0]["Skill"] = 41000 + coolDown;
    r[TemplateMgr::memberName(40000 + coolDown)] = w;
  }
  BattleFixture world(r);
  Hero* hero = world.addHero();
  for (int coolDown : {200, 201}) {
    auto weapon = engine::RefPtr<Weapon>::adopt(buildRecord<Weapon>(40000 + coolDown));
    weapon->init();
    hero->getWeapons().clear();
    hero->getWeapons().pushBack(weapon.get());
    // The same hero serves both passes, so a callback left from the first could make the second
    // look right by accident. The weapon list is emptied for the same reason.
    hero->unschedule("castEffect");
    // The steps follow one another: the hero is put into the ready state, the ready skill is made
    // from his weapon, and Cast() then sends it off.
    hero->setHeroActionState(EHAS_Ready);
    ASSERT_TRUE(hero->CreateReadySkill());
    ASSERT_NE(hero->Cast(), nullptr);
    EXPECT_EQ(hero->isScheduled("castEffect"), coolDown > 200) << coolDown;
  }
}

// ---- the shipped arsenal ----

// Every weapon of the game, at its first, middle and last level, fired into
// a crowd of the game's own enemies: each shot lands and does damage.
TEST(ShippedArsenal, EveryWeaponHurtsTheCrowdAtEveryStage) {
  BattleFixture world{BattleFixture::ShippedData{}};
  const Json::Value& game = TemplateMgr::getInstance()->getRecord(1);
  // Without an array the loop below would have nothing to go through and the test would pass
  // without firing a shot.
  ASSERT_TRUE(game["AllWeapons"].isArray());
  Hero* hero = world.addHero(engine::Vec2(160, 260));
  std::vector<Enemy*> crowd;
  for (int i = 0; i < 12; ++i) {
    // Every third enemy flies, at height 330, and the others stand at 150, so shots at either
    // height meet someone. The twelve are spread from x = 280 to x = 830.
    const bool flier = i % 3 == 2;
    const float x = 280.0f + 50.0f * static_cast<float>(i);
    Enemy* enemy = world.addEnemy(engine::Vec2(x, flier ? 330.0f : 150.0f), flier ? 20002 : 20001);
    // The maximum is raised first so that the new hit points fit under it. A million is far more
    // than a volley takes, so nobody dies, and the sum of 12 million is still below 2^24, where a
    // float can tell single points apart.
    enemy->setMaxHitPoints(1e6f);
    enemy->setHitPoints(1e6f);
    crowd.push_back(enemy);
  }
  world.step(2);
  auto crowdHealth = [&] {
    float sum = 0;
    for (Enemy* e : crowd) sum += e->getHitPoints();
    return sum;
  };
  for (const Json::Value& weaponSN : game["AllWeapons"]) {
    auto weapon = engine::RefPtr<Weapon>::adopt(buildRecord<Weapon>(weaponSN.asInt()));
    weapon->init();
    for (int level : {1, 5, 10}) {
      weapon->setLevel(level);
      // Null when the weapon has no row for this level, so the level is checked before its skill
      // number is used.
      const UWeaponLevelUp* row = weapon->getLevelUp();
      ASSERT_NE(row, nullptr) << weapon->getSN() << " level " << level;
      const float before = crowdHealth();
      auto* skill = buildRecord<Skill>(row->skill);
      skill->init();
      skill->setOwner(hero);
      skill->setTargetType(1);
      // Half the longest charge, so charging weapons fire with part of their bonus; for a record
      // with a maximum of 0 this is simply 0.
      skill->setChargeTimespan(skill->charge.maxTimespan / 2);
      // A slight downward angle: the hero is at height 260 and the standing enemies at 150, so a
      // level shot could pass over them.
      skill->setRadians(-0.15f);
      world.layer()->getSkillManager()->addSkill(skill);
      skill->release();
      // 150 frames are 2.5 seconds, time for slow shells to land and for buffs to do their damage
      // before the sum is taken again.
      world.step(150);
      EXPECT_LT(crowdHealth(), before) << "weapon " << weapon->getSN() << " level " << level << " skill "
                                       << row->skill;
      for (Enemy* e : crowd) {
        // The crowd is held by bare pointers and used again for the next level. An enemy that died
        // could leave the battle, so the check guards the later rounds, and refilling the hit
        // points gives each round the same start.
        EXPECT_NE(e->getActionState(), EAS_Dead);
        e->setHitPoints(1e6f);
      }
    }
  }
}

}  // namespace

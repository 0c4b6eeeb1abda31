// Fighters in battle: damage with defence, equipment and double damage, the
// floating numbers, death once, deadly-hit prediction, buffs (every kind of
// effect, replacement, expiry at single and double update rate), speed
// effects on a walking fighter, the hero's weapons, items, equipment and
// gains, and the fighters' Lua classes.
#include <gtest/gtest.h>

#include <string>

#include "common/LuaBindingFighters.h"
#include "engine/render/Label.h"
#include "logic/BUFF.h"
#include "logic/Player.h"
#include "support/BattleFixture.h"
#include "support/LogCapture.h"

using namespace battle_fixture;

namespace {

// Weapon tests pass this to update() by hand, so their counts are in sixtieths of a second: 6
// updates come to 100 ms.
constexpr float kFrame = 1.0f / 60.0f;

// An enemy that counts its deaths.
class CountingEnemy : public Enemy {
 public:
  // Public so that a test can read it after the hits; onKnockedOut is the one place that raises
  // it.
  int deaths = 0;

 protected:
  // Does not forward to Enemy::onKnockedOut, so a knock-out of this class leaves just the count
  // behind.
  void onKnockedOut(Skill*) override { ++deaths; }
};

// Builds the enemy by hand because the test needs its own subclass. The record is read before
// init(), and the creating reference is given up once the layer has the enemy, so the returned
// pointer is not owned by the caller and must not be released again.
CountingEnemy* placeCounting(BattleFixture& world, const engine::Vec2& at) {
  auto* enemy = new CountingEnemy();
  static_cast<TemplateBase*>(enemy)->ReadJsonImpl(TemplateMgr::getInstance()->getRecord(kEnemySN));
  enemy->init();
  world.layer()->placeEnemy(enemy, at);
  enemy->release();
  return enemy;
}

// A skill record with a damage buff and the given double-damage chance.
Json::Value damageSkill(int sn, float doubleChance) {
  // The chance is a percentage. Callers pass 0 or 100, which fixes the outcome of the roll and
  // keeps the damage tests repeatable.
  Json::Value s = record(sn);
  s["FocusTargetType"] = 1;
  s["BUFF"] = kDamageBuffSN;
  s["DoubleDamageProbability"] = doubleChance;
  return s;
}

// Makes a buff with exactly one effect. Value type 1 is a flat amount and 2 a percentage of the
// fighter's figure: type 4 with (1, -20) takes 20 off defence, type 3 with (2, 50) adds half the
// attack. Both times are in milliseconds. The default forever = 2 gives a buff that runs out; 1
// gives one that stays.
Json::Value buffRecord(int sn, int type, int valueType, int value, int continuetime, int forever = 2,
                       int interval = 0) {
  Json::Value b = record(sn);
  b["Continuetime"] = continuetime;
  b["IsForever"] = forever;
  Json::Value e;
  e["BuffEffectType"] = type;
  e["ValueType"] = valueType;
  e["value"] = value;
  e["IntervalTime"] = interval;
  b["BuffEffect"].append(e);
  return b;
}

// The result is autoreleased: hand it to addBuff at once, or hold it in a RefPtr if it is to be
// read after the fighter drops it.
BUFF* makeBuff(int sn) {
  BUFF* buff = buildRecord<BUFF>(sn);
  buff->init();
  buff->autorelease();
  return buff;
}

// The cast is unchecked and relies on the damage number being a Label. A fighter without one gives
// "(none)", so a comparison fails with readable text instead of a crash.
std::string labelText(ActionSprite* fighter) {
  auto* label = static_cast<engine::Label*>(fighter->getLastDamageLabel());
  return label ? label->getString() : "(none)";
}

// ---- damage ----

TEST(FighterDamage, DefenceEquipmentAndDoubleDamage) {
  Json::Value r(Json::objectValue);
  r["41101.js"] = damageSkill(41101, 0.0f);
  r["41102.js"] = damageSkill(41102, 100.0f);
  r["42010.js"] = buffRecord(42010, 4, 1, 5, 0);  // equipment defence 5
  Json::Value armour = record(44001);
  armour["EquipmentLevel"][0]["level"] = 1;
  armour["EquipmentLevel"][0]["buff"] = 42010;
  r["44001.js"] = armour;
  BattleFixture world(r);
  Hero* hero = world.addHero();
  const auto noCrit = engine::RefPtr<Skill>::adopt(buildRecord<Skill>(41101));
  const auto crit = engine::RefPtr<Skill>::adopt(buildRecord<Skill>(41102));

  // Worked through: 30 - 10 - 5 = 15 with armour; 5 - 10 = -5 is shown on the label but costs no
  // hit points; a critical doubles what is left after defence, (30 - 10) * 2 = 40, not 30 * 2 - 10
  // = 50.
  struct Case {
    const char* name;
    float damage, defence;
    bool armour;
    const Skill* skill;
    float lost;
    const char* label;
    bool yellow;
  } cases[] = {
      {"defence and equipment", 30, 10, true, noCrit.get(), 15, "15", false},
      {"weaker than defence", 5, 10, false, noCrit.get(), 0, "-5", false},
      {"critical after defence", 30, 10, false, crit.get(), 40, "40", true},
      {"no skill, no critical roll", 30, 10, false, nullptr, 20, "20", false},
  };
  for (const Case& c : cases) {
    // The rows share one hero, so armour from the first row must go before the next one, or its 5
    // points would still be subtracted.
    hero->getEquipments().clear();
    if (c.armour) {
      const auto piece = engine::RefPtr<Equipment>::adopt(Equipment::create(44001));
      hero->getEquipments().pushBack(piece.get());
    }
    // Refilled for each row, since the loss is measured from 500.
    hero->setHitPoints(500);
    hero->setDefence(c.defence);
    hero->hurtWithDamage(c.damage, c.skill);
    EXPECT_FLOAT_EQ(500 - hero->getHitPoints(), c.lost) << c.name;
    EXPECT_EQ(labelText(hero), c.label) << c.name;
    const engine::Color3B colour = hero->getLastDamageLabel()->getColor();
    // Compared as two booleans, so an ordinary number drawn in yellow fails just as a critical in
    // another colour does.
    EXPECT_EQ(colour == engine::Color3B(255, 255, 0), c.yellow) << c.name;
  }
}

TEST(FighterDamage, DeathComesOnceAndClampsAtZero) {
  BattleFixture world;
  CountingEnemy* enemy = placeCounting(world, engine::Vec2(600, 300));
  enemy->hurtWithDamage(103, nullptr);  // 100 hit points: -3 is held at 0
  EXPECT_EQ(enemy->getHitPoints(), 0.0f);
  EXPECT_EQ(enemy->getActionState(), EAS_Dead);
  // A hit on a dead enemy must not report the death again or move the hit points off 0.
  enemy->hurtWithDamage(50, nullptr);
  EXPECT_EQ(enemy->deaths, 1);
  EXPECT_EQ(enemy->getHitPoints(), 0.0f);
}

TEST(FighterDamage, TheDamageScriptPredictsDeadlyHits) {
  Json::Value r(Json::objectValue);
  r["41101.js"] = damageSkill(41101, 0.0f);
  BattleFixture world(r);
  Hero* hero = world.addHero();
  Enemy* enemy = world.addEnemy(engine::Vec2(600, 300));
  const auto skill = engine::RefPtr<Skill>::adopt(buildRecord<Skill>(41101));
  // The prediction depends on the attack of the skill's owner, which the rows below vary through
  // the hero, so the owner has to be set first.
  skill->setOwner(hero);
  struct Case {
    float attack, defence;
    bool deadly;
  } cases[] = {{100, 0, true}, {99, 0, false}, {110, 10, true}, {105, 10, false}};
  for (const Case& c : cases) {
    hero->setAttack(c.attack);
    enemy->setDefence(c.defence);
    EXPECT_EQ(enemy->isWillDead(skill.get()), c.deadly) << c.attack << "/" << c.defence;
  }
  // Without a skill there is nothing to predict from, and the answer is false.
  EXPECT_FALSE(enemy->isWillDead(nullptr));
}

// ---- buffs ----

class BuffTest : public ::testing::Test {
 protected:
  // Static because the constructor calls it while initialising world, before the fixture is
  // complete. The keys are record file names, and the number in each key matches the one inside
  // the record.
  static Json::Value records() {
    Json::Value r(Json::objectValue);
    r["42101.js"] = buffRecord(42101, 1, 2, 30, 4000);          // slow 30 % for 4 s
    r["42102.js"] = buffRecord(42102, 4, 1, -20, 1000);         // defence -20 for 1 s
    r["42103.js"] = buffRecord(42103, 5, 1, 50, 0);             // heal 50
    r["42104.js"] = buffRecord(42104, 7, 1, 10, 0, 1, 1000);    // forever: +10 about every second
    r["42105.js"] = buffRecord(42105, 2, 1, 0, 1000);           // freeze 1 s
    r["42106.js"] = buffRecord(42106, 3, 2, 50, 1000);          // attack +50 %
    r["42107.js"] = buffRecord(42107, 6, 2, 30, 0);             // power +30 %
    r["42108.js"] = buffRecord(42108, 8, 1, 40, 0);             // max hit points +40
    r["42109.js"] = buffRecord(42109, 9, 2, 10, 0);             // max power +10 %
    return r;
  }
  BuffTest() : world(records()) { enemy = world.addEnemy(engine::Vec2(600, 300)); }
  void frames(int n) { world.step(n); }

  BattleFixture world;
  // Not owned: the enemy belongs to the world declared above it and is gone once that is
  // destroyed.
  Enemy* enemy = nullptr;
};

TEST_F(BuffTest, SlowQuartersTheAnimationAndEndsOnTime) {
  // The maximum is set along with the current speed because the end of a buff brings a figure back
  // to its maximum, not to a remembered value.
  enemy->setMaxWalkSpeed(50);
  enemy->setWalkSpeed(50);
  enemy->addBuff(makeBuff(42101));
  // Effects are read two frames after addBuff, which gives the buff time to start. 30 % off 50
  // leaves 35.
  frames(2);
  EXPECT_FLOAT_EQ(enemy->getWalkSpeed(), 35.0f);
  frames(234);  // 3.93 s in all
  EXPECT_EQ(enemy->getBuffs().size(), 1u);
  // 244 frames in all, about 4.07 s, just past the 4 s the buff lasts.
  frames(8);
  EXPECT_TRUE(enemy->getBuffs().empty());
  EXPECT_FLOAT_EQ(enemy->getWalkSpeed(), 50.0f);
}

TEST_F(BuffTest, StartEffectsAndTheirUndo) {
  // Rows run one after another on the same enemy: before() sets the starting figures, during is
  // read after 2 frames and after once 72 have passed. Heals and raised maxima outlast their buff,
  // while defence and attack are undone.
  struct Case {
    int sn;
    std::function<void()> before;
    std::function<float()> read;
    float during, after;
  } cases[] = {
      {42102, [&] { enemy->setMaxDefence(15); enemy->setDefence(10); }, [&] { return enemy->getDefence(); }, 0, 15},
      {42103, [&] { enemy->setMaxHitPoints(100); enemy->setHitPoints(90); }, [&] { return enemy->getHitPoints(); },
       100, 100},
      {42106, [&] { enemy->setMaxAttack(20); enemy->setAttack(20); }, [&] { return enemy->getAttack(); }, 30, 20},
      {42107, [&] { enemy->setMaxPowerValue(10); enemy->setPowerValue(9); },
       [&] { return static_cast<float>(enemy->getPowerValue()); }, 10, 10},
      {42108, [&] { enemy->setMaxHitPoints(100); }, [&] { return enemy->getMaxHitPoints(); }, 140, 140},
      {42109, [&] { enemy->setMaxPowerValue(15); }, [&] { return static_cast<float>(enemy->getMaxPowerValue()); }, 16,
       16},
  };
  for (const Case& c : cases) {
    c.before();
    enemy->addBuff(makeBuff(c.sn));
    frames(2);
    EXPECT_FLOAT_EQ(c.read(), c.during) << c.sn;
    // 72 frames are 1.2 s, enough for the one-second buffs to end before the next row adds its
    // own.
    frames(70);
    EXPECT_FLOAT_EQ(c.read(), c.after) << c.sn;
  }
}

TEST_F(BuffTest, HealOverTimeTicksAboutOnceASecondUntilDeath) {
  enemy->setMaxHitPoints(1000);
  enemy->setHitPoints(500);
  enemy->addBuff(makeBuff(42104));
  // The accumulator keeps whole milliseconds: 16 a frame at 60 frames a
  // second, so a heal every 63 frames.
  frames(60);
  EXPECT_FLOAT_EQ(enemy->getHitPoints(), 500.0f);
  frames(4);
  EXPECT_FLOAT_EQ(enemy->getHitPoints(), 510.0f);
  // Frame 194 in all. Heals fall at frames 63, 126 and 189, so three have landed.
  frames(130);
  EXPECT_FLOAT_EQ(enemy->getHitPoints(), 530.0f);
  enemy->hurtWithDamage(10000, nullptr);
  frames(2);
  EXPECT_TRUE(enemy->getBuffs().empty());  // a forever buff ends with its carrier
}

TEST_F(BuffTest, ASecondBuffOfTheSameNumberReplacesTheFirst) {
  enemy->setMaxDefence(10);
  enemy->setDefence(10);
  // Held here because the fighter lets go of the first buff when the second arrives, and its state
  // is read after that.
  const engine::RefPtr<BUFF> first = makeBuff(42102);
  enemy->addBuff(first.get());
  frames(2);
  BUFF* second = makeBuff(42102);
  enemy->addBuff(second);
  // No frame has run since addBuff: the replaced buff is ended inside that call, not at the next
  // update.
  EXPECT_EQ(first->getBuffState(), BUFF::kEnded);
  ASSERT_EQ(enemy->getBuffs().size(), 1u);
  EXPECT_EQ(enemy->getBuffs().at(0), second);
  frames(2);
  // The first buff's undo must come before the second one's effect; the other way round, defence
  // would read 10 here.
  EXPECT_FLOAT_EQ(enemy->getDefence(), 0.0f);
}

// The battle updates the hero a second time each frame: his buffs run at
// double rate, so a 4-second slow lasts 2 seconds on him.
TEST_F(BuffTest, OnTheHeroBuffsRunAtDoubleRate) {
  Hero* hero = world.addHero();
  hero->addBuff(makeBuff(42101));
  // This callback is the second update of the frame. 118 frames then count as 236 updates, 3.93 s
  // of buff time, and 124 frames as 248, or 4.13 s.
  hero->schedule([hero](float dt) { hero->battleUpdate(dt); }, "second-update");
  frames(118);
  EXPECT_EQ(hero->getBuffs().size(), 1u);
  frames(6);
  EXPECT_TRUE(hero->getBuffs().empty());
}

TEST_F(BuffTest, TheHeroRefusesBuffsDuringTheSuperSkill) {
  Hero* hero = world.addHero();
  hero->enterSuppperKill();
  hero->addBuff(makeBuff(42103));
  EXPECT_TRUE(hero->getBuffs().empty());
  hero->exitSupperKill();
  // The same buff record is accepted once the super skill is over, so the refusal depends on the
  // hero's state and not on the buff.
  hero->addBuff(makeBuff(42103));
  EXPECT_EQ(hero->getBuffs().size(), 1u);
}

// Slowing and freezing act on a fighter that is already walking.
TEST_F(BuffTest, FreezeStopsAWalkerAndThawingLetsItGoOn) {
  enemy->setMaxWalkSpeed(50);
  enemy->setWalkSpeed(50);
  enemy->walkWithDirection(engine::Vec2(-1, 0));
  EXPECT_FLOAT_EQ(enemy->getVelocity().x, -50.0f);
  enemy->addBuff(makeBuff(42105));
  frames(2);
  EXPECT_FLOAT_EQ(enemy->getVelocity().x, 0.0f);
  // Taken after the freeze has begun, so that movement from the frames before it does not count.
  const float x = enemy->getDesiredPosition().x;
  frames(10);
  EXPECT_FLOAT_EQ(enemy->getDesiredPosition().x, x);
  // 72 frames since the buff was added, past its one second. The walk resumes at -50 without
  // another walkWithDirection call.
  frames(60);
  EXPECT_FLOAT_EQ(enemy->getVelocity().x, -50.0f);
  enemy->addBuff(makeBuff(42101));
  frames(2);
  EXPECT_FLOAT_EQ(enemy->getVelocity().x, -35.0f);
}

// Drives validate() and invalidate() directly, with no frames or buff list between, so 400
// independent rolls stay quick. About 120 of them should apply, and the bounds of 80 and 160 lie
// more than four standard deviations away, so chance alone hardly ever fails the test.
TEST_F(BuffTest, AnEffectAppliesAsOftenAsItsProbabilitySays) {
  Json::Value b = buffRecord(42110, 4, 1, -1, 0);
  b["BuffEffect"][0]["Probability"] = 30;
  int applied = 0;
  for (int i = 0; i < 400; ++i) {
    auto buff = engine::RefPtr<BUFF>::adopt(new BUFF());
    static_cast<TemplateBase*>(buff.get())->ReadJsonImpl(b);
    buff->init();
    enemy->setMaxDefence(5);
    enemy->setDefence(5);
    // The target has to be known before validate(), which changes that fighter's defence.
    buff->setTarget(enemy);
    buff->validate();
    // The effect takes 1 from 5, so exactly 4 tells an applied roll from a skipped one.
    if (enemy->getDefence() == 4.0f) ++applied;
    buff->invalidate();
    EXPECT_FLOAT_EQ(enemy->getDefence(), 5.0f);  // the undo runs either way
  }
  EXPECT_GT(applied, 80);
  EXPECT_LT(applied, 160);
}

// ---- weapons ----

Json::Value weaponRecords() {
  // Weapon 4000n fires skill 4120n at level 1 and 4130n at level 2. Of the level 2 skills just
  // 41301 has a record here, so only weapon 40001 can usefully be raised.
  Json::Value r(Json::objectValue);
  auto weapon = [&](int sn, int skillSN) {
    Json::Value w = record(sn);
    w["WeaponLevelUp"][0]["Level"] = 1;
    w["WeaponLevelUp"][0]["Skill"] = skillSN;
    w["WeaponLevelUp"][1]["Level"] = 2;
    w["WeaponLevelUp"][1]["Skill"] = skillSN + 100;
    r[TemplateMgr::memberName(sn)] = w;
  };
  Json::Value cd100 = projectileSkill(41201, 600);
  cd100["CoolDown"] = 100;
  r["41201.js"] = cd100;
  Json::Value cd0 = projectileSkill(41202, 600);
  r["41202.js"] = cd0;
  Json::Value hot = projectileSkill(41203, 600);
  // At 60 frames a second this skill gains 300 / 60 = 5 heat a frame and loses 120 / 60 = 2, with
  // a limit of 100.
  hot["IsOverHeatProtect"] = 1;
  hot["OverHeat"]["MaxOverHeatValue"] = 100;
  hot["OverHeat"]["HeatUpVelocity"] = 300.0;
  hot["OverHeat"]["CoolDownVelocity"] = 120.0;
  r["41203.js"] = hot;
  Json::Value lukewarm = hot;
  // A copied record still carries the old number, so sn is changed together with the key it is
  // stored under.
  lukewarm["sn"] = 41204;
  lukewarm["OverHeat"]["HeatUpVelocity"] = 30.0;
  r["41204.js"] = lukewarm;
  Json::Value noBlock = projectileSkill(41205, 600);
  // Protection is switched on but the OverHeat block is left out, for the heat bar test.
  noBlock["IsOverHeatProtect"] = 1;
  r["41205.js"] = noBlock;
  Json::Value charged = projectileSkill(41206, 600);
  charged["IsCharge"] = 1;
  charged["Charge"]["MaxTimespan"] = 2000;
  r["41206.js"] = charged;
  Json::Value unbounded = charged;
  unbounded["sn"] = 41207;
  // A maximum of 0 would make the charge percentage a division by zero, so it needs a case of its
  // own.
  unbounded["Charge"]["MaxTimespan"] = 0;
  r["41207.js"] = unbounded;
  Json::Value levelTwo = projectileSkill(41301, 900);
  r["41301.js"] = levelTwo;
  for (int i = 1; i <= 7; ++i) weapon(40000 + i, 41200 + i);
  return r;
}

// A weapon made here is in no scene and world.step() does not reach it; tests call update()
// themselves or add it to the layer.
Weapon* makeWeapon(int sn) {
  Weapon* weapon = buildRecord<Weapon>(sn);
  weapon->init();
  weapon->autorelease();
  return weapon;
}

TEST(WeaponTiming, CoolDownCountsWholeFrames) {
  BattleFixture world(weaponRecords());
  struct Case {
    int weapon;
    int firstStep;  // the step after the cast from which a new skill may be readied
  } cases[] = {{40001, 6}, {40002, 1}};
  for (const Case& c : cases) {
    Weapon* weapon = makeWeapon(c.weapon);
    ASSERT_TRUE(weapon->CreateReadySkill());
    EXPECT_FALSE(weapon->CreateReadySkill());  // one at a time
    ASSERT_NE(weapon->Cast(0.0f), nullptr);
    int steps = 0;
    for (; steps < 20; ++steps) {
      // Asked before the update, so steps equals the updates done since the cast: 100 ms needs 6
      // of them, and no cool-down still needs 1. The limit of 20 ends the loop if the weapon never
      // becomes ready.
      if (steps > 0 && weapon->CreateReadySkill()) break;
      weapon->update(kFrame);
    }
    EXPECT_EQ(steps, c.firstStep) << c.weapon;
  }
}

TEST(WeaponTiming, OverheatTruncatesAndForcesACoolDown) {
  BattleFixture world(weaponRecords());
  Weapon* hot = makeWeapon(40003);
  hot->setIsInAttackState(true);
  // 19 frames at 5 give 95, still below the limit; the twentieth reaches 100 and starts the forced
  // cool-down.
  for (int i = 0; i < 19; ++i) hot->update(kFrame);
  EXPECT_EQ(hot->getOverheatValue(), 95);
  EXPECT_FALSE(hot->getIsInForceCooldown());
  hot->update(kFrame);
  EXPECT_EQ(hot->getOverheatValue(), 100);
  EXPECT_TRUE(hot->getIsInForceCooldown());
  hot->setIsInAttackState(false);
  // From 100 at 2 a frame the heat is gone after 50 frames, within the 60 allowed. The forced
  // state must hold until the heat is exactly 0, not just below the limit.
  for (int i = 0; i < 60 && hot->getOverheatValue() > 0; ++i) {  // 2 a frame
    hot->update(kFrame);
    if (hot->getOverheatValue() > 0) {
      EXPECT_TRUE(hot->getIsInForceCooldown());
    }
  }
  EXPECT_EQ(hot->getOverheatValue(), 0);
  EXPECT_FALSE(hot->getIsInForceCooldown());

  Weapon* lukewarm = makeWeapon(40004);  // 30 a second is half a unit a frame
  lukewarm->setIsInAttackState(true);
  // Heat is a whole number, and half a unit is cut to 0 in each frame. Nothing adds up, even over
  // two seconds.
  for (int i = 0; i < 120; ++i) lukewarm->update(kFrame);
  EXPECT_EQ(lukewarm->getOverheatValue(), 0);
}

TEST(WeaponTiming, HeatBarWithoutAnOverheatBlockShowsZero) {
  BattleFixture world(weaponRecords());
  LogCapture log;
  Weapon* weapon = makeWeapon(40005);
  weapon->setIsInAttackState(true);
  weapon->update(kFrame);
  EXPECT_EQ(weapon->getOverheatPercent(), 0.0f);
  EXPECT_TRUE(log.mentions("heat shown as 0"));
  // A weapon that has the block but has not fired reads 0 as well.
  EXPECT_EQ(makeWeapon(40003)->getOverheatPercent(), 0.0f);
}

TEST(WeaponCharge, PercentCapsAndTheCastTruncatesTheHold) {
  BattleFixture world(weaponRecords());
  Weapon* weapon = makeWeapon(40006);
  EXPECT_EQ(weapon->getChargePercent(), 0.0f);
  ASSERT_TRUE(weapon->CreateReadySkill());
  // 500 ms of 2000 is 25 %.
  weapon->update(0.5f);
  EXPECT_FLOAT_EQ(weapon->getChargePercent(), 25.0f);
  weapon->update(2.5f);
  EXPECT_FLOAT_EQ(weapon->getChargePercent(), 100.0f);  // 3000 of 2000 ms

  // A weapon holds one ready skill at a time, so the first must be dropped, and the waiting time
  // cleared, before another can be readied.
  weapon->stopCharge();
  weapon->resetCoolDownTimespan();
  ASSERT_TRUE(weapon->CreateReadySkill());
  // 250.9 ms of holding; the skill receives whole milliseconds, cut to 250 and not rounded to 251.
  weapon->update(0.2509f);
  Skill* skill = weapon->Cast(0.5f);
  ASSERT_NE(skill, nullptr);
  EXPECT_EQ(skill->getChargeTimespan(), 250);
  EXPECT_FLOAT_EQ(skill->getRadians(), 0.5f);
  EXPECT_EQ(skill->getWeapon(), weapon);

  Weapon* unbounded = makeWeapon(40007);
  ASSERT_TRUE(unbounded->CreateReadySkill());
  // With no maximum the bar is empty until the first update and full straight after it.
  EXPECT_EQ(unbounded->getChargePercent(), 0.0f);
  unbounded->update(kFrame);
  EXPECT_EQ(unbounded->getChargePercent(), 100.0f);
}

TEST(WeaponCharge, CastWithoutAReadySkillAssertsAndChangesNothing) {
  BattleFixture world(weaponRecords());
  LogCapture log;
  Weapon* weapon = makeWeapon(40001);
  EXPECT_EQ(weapon->Cast(0.0f), nullptr);
  EXPECT_TRUE(log.mentions("Weapon function:Cast line:40"));
  // The refused cast must not start the cool-down, or a mistaken call would delay the next real
  // shot.
  EXPECT_EQ(weapon->getCoolDownLeft(), 0.0f);
}

TEST(WeaponLevels, TheLevelSkillIsKeptWhileShotsFollowTheLevel) {
  BattleFixture world(weaponRecords());
  Weapon* weapon = makeWeapon(40001);
  EXPECT_EQ(weapon->getSkill()->sn, 41201);
  weapon->setLevel(2);
  // getSkill() still answers with the skill found at level 1, while CreateReadySkill looks up the
  // current level, so the two numbers differ from here on.
  EXPECT_EQ(weapon->getSkill()->sn, 41201);
  ASSERT_TRUE(weapon->CreateReadySkill());
  EXPECT_EQ(weapon->getReadySkill()->sn, 41301);
  weapon->setLevel(3);  // no row
  // Drops the ready skill first, so that the refusal below comes from the missing level 3 row and
  // not from a skill already waiting.
  weapon->stopCharge();
  EXPECT_FALSE(weapon->CreateReadySkill());
}

// ---- the hero's weapons ----

TEST(HeroWeapons, CastOnlyWhenReadyAndSwitchingCarriesTheAim) {
  BattleFixture world(weaponRecords());
  Hero* hero = world.addHero();
  for (int sn : {40006, 40001}) {
    Weapon* weapon = makeWeapon(sn);
    hero->getWeapons().pushBack(weapon);
    // The layer updates the weapon during world.step(), which is what lets its charge grow below.
    // The list order sets the indices: the charge weapon is 0 and comes first.
    world.layer()->addChild(weapon);
  }
  hero->idle();
  ASSERT_TRUE(hero->CreateReadySkill());  // a charge skill: aim pose
  EXPECT_EQ(hero->getHeroActionState(), EHAS_Ready);
  hero->setHeroActionState(EHAS_Idle);
  // The hero casts only from the Ready state. The refusal leaves the readied skill and its charge
  // in place, as the check after ten frames shows.
  EXPECT_EQ(hero->Cast(), nullptr);

  Weapon* charge = hero->getCurrentWeapon();
  charge->setShootRadian(0.4f);
  world.step(10);
  hero->changeCurrentWeapon(0);  // the same index keeps the charge
  EXPECT_GT(charge->getChargeTime(), 0.0f);
  // Changing to another index cancels the old weapon's charge and ready skill, and hands its aim
  // of 0.4 to the new one.
  hero->changeCurrentWeapon(1);
  EXPECT_EQ(charge->getChargeTime(), 0.0f);
  EXPECT_EQ(charge->getReadySkill(), nullptr);
  EXPECT_FLOAT_EQ(hero->getCurrentWeapon()->getShootRadian(), 0.4f);

  // Set by hand, because the idle state was forced above and Cast() would refuse again.
  hero->setHeroActionState(EHAS_Ready);
  ASSERT_TRUE(hero->CreateReadySkill());
  Skill* skill = hero->Cast();
  ASSERT_NE(skill, nullptr);
  EXPECT_EQ(skill->getOwner(), hero);
  EXPECT_EQ(skill->getTargetType(), 1);
  EXPECT_EQ(hero->getHeroActionState(), EHAS_Attack);
}

TEST(HeroMovements, SuperSkillStepsCycle) {
  BattleFixture world;
  Hero* hero = world.addHero();
  std::vector<int> steps;
  for (int i = 0; i < 5; ++i) {
    // Read before the call that advances it, so the list starts with the initial step and shows 4
    // going back to 1.
    steps.push_back(hero->getSuperSkillStep());
    hero->superSkill();
  }
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 1}));
}

// ---- items and equipment ----

class ItemTest : public ::testing::Test {
 protected:
  static Json::Value records() {
    Json::Value r(Json::objectValue);
    Json::Value item = record(43001);
    item["MaxUseTime"] = 3;
    item["ItemSkill"] = 41101;
    r["43001.js"] = item;
    r["41101.js"] = damageSkill(41101, 0.0f);
    r["42010.js"] = buffRecord(42010, 4, 1, 5, 0);
    r["42011.js"] = buffRecord(42011, 4, 1, 8, 0);
    Json::Value armour = record(44001);
    armour["EquipmentLevel"][0]["level"] = 1;
    armour["EquipmentLevel"][0]["buff"] = 42010;
    armour["EquipmentLevel"][1]["level"] = 2;
    armour["EquipmentLevel"][1]["buff"] = 42011;
    r["44001.js"] = armour;
    Json::Value bare = record(44002);  // a level table without buffs
    bare["EquipmentLevel"][0]["level"] = 5;
    r["44002.js"] = bare;
    return r;
  }
  ItemTest() : world(records()) { hero = world.addHero(); }
  // Player is shared between tests, and gained equipment stays in it; dropping it here keeps the
  // ownership count of one test out of the next. This body runs before world is destroyed.
  ~ItemTest() override { Player::release(); }

  BattleFixture world;
  Hero* hero = nullptr;
};

TEST_F(ItemTest, AnItemServesOncePerBattleAndKeepsItsOtherUses) {
  auto item = engine::RefPtr<Item>::adopt(buildRecord<Item>(43001));
  item->init();
  hero->getItems().pushBack(item.get());
  Skill* skill = hero->useItem(item.get());
  ASSERT_NE(skill, nullptr);
  EXPECT_EQ(skill->getOwner(), hero);
  // One of the three uses is spent, and the item leaves the hero's list although two remain.
  EXPECT_EQ(item->getUseTime(), 2);
  EXPECT_FALSE(hero->getItems().contains(item.get()));

  // With no uses left, Use() gives no skill, and the count stays at 0 instead of going negative.
  item->setUseTime(0);
  EXPECT_EQ(item->Use(), nullptr);
  EXPECT_EQ(item->getUseTime(), 0);
}

TEST_F(ItemTest, EquipmentLevelsAndTheHeroSums) {
  const auto armour = engine::RefPtr<Equipment>::adopt(Equipment::create(44001));
  ASSERT_NE(armour->getCurrBUFF(), nullptr);
  hero->getEquipments().pushBack(armour.get());
  EXPECT_EQ(hero->getEquipmentDefenceValue(), 5.0f);
  armour->setLevel(2);
  EXPECT_EQ(hero->getEquipmentDefenceValue(), 8.0f);
  armour->setLevel(7);  // unlisted: the level 2 buff stays
  EXPECT_EQ(armour->getLevel(), 7);
  EXPECT_EQ(hero->getEquipmentDefenceValue(), 8.0f);
  // A piece whose level names no buff adds nothing, and a hit still lands.
  const auto bare = engine::RefPtr<Equipment>::adopt(Equipment::create(44002));
  EXPECT_EQ(bare->getCurrBUFF(), nullptr);
  hero->getEquipments().pushBack(bare.get());
  EXPECT_EQ(hero->getEquipmentDefenceValue(), 8.0f);
  hero->hurtWithDamage(20, nullptr);
  // 20 less the 8 from the armour costs 12 of the hero's 500.
  EXPECT_FLOAT_EQ(hero->getHitPoints(), 488.0f);
}

TEST_F(ItemTest, GainedEquipmentIsOwnedOnceAndReadyForBattle) {
  LogCapture log;
  EXPECT_TRUE(hero->gainEquip(44001));
  // Gaining a piece already owned still reports success; the count below shows that no second copy
  // is added.
  EXPECT_TRUE(hero->gainEquip(44001));
  int owned = 0;
  for (Equipment* e : Player::getInstance()->getEquipments()) {
    if (e->getSN() != 44001) continue;
    ++owned;
    EXPECT_NE(e->getCurrBUFF(), nullptr);
  }
  EXPECT_EQ(owned, 1);
  // The record exists but is of the other kind, so the number alone is not enough: each gain
  // function checks what it was given.
  EXPECT_FALSE(hero->gainEquip(43001));  // an item, not equipment
  EXPECT_FALSE(hero->gainItem(44001));
  EXPECT_TRUE(log.mentions("invalid item sn"));
}

// ---- Lua ----

TEST(FighterLua, ScriptsReachEnemiesAndTheHeroThroughTheirClasses) {
  BattleFixture world;
  Hero* hero = world.addHero(engine::Vec2(120, 240));
  Enemy* enemy = world.addEnemy(engine::Vec2(600, 300));
  LuaHelper* lua = LuaHelper::getInstance();
  ASSERT_TRUE(lua->runScript(R"(
function probe(enemy, hero)
  enemy:setWalkSpeed(12)
  enemy:setIsEscape(true)
  local moved = enemy:walkWithDirection(Vec2.new(-1, 0))
  local p = hero:getActualPosition()
  return { speed = enemy:getWalkSpeed(), record = enemy:getSpeed(), moved = moved and 1 or 0,
           escape = enemy:getIsEscape() and 1 or 0, x = p:getX(), stand = hero:getIsStand() and 1 or 0 }
end
function wrongSelf(hero) return Enemy.walkWithDirection(hero, Vec2.new(1, 0)) end
function wrongArgument(enemy) return enemy:walkWithDirection(5) end
)", "probe.lua"));
  // Pushed in the order of the script's parameters, enemy then hero; the 2 in the call must match
  // the number pushed.
  lua->pushUsertype(enemy, lua_fighters::kEnemyClass);
  lua->pushUsertype(hero, lua_fighters::kHeroClass);
  const Json::Value result = lua->executeGlobalFunction("probe", 2);
  ASSERT_TRUE(result.isObject());
  EXPECT_EQ(result["val"]["speed"].asInt(), 12);
  // The script's setWalkSpeed(12) changes the current speed only; getSpeed() still gives the
  // record's 50.
  EXPECT_EQ(result["val"]["record"].asInt(), 50);
  EXPECT_EQ(result["val"]["moved"].asInt(), 1);
  EXPECT_EQ(result["val"]["escape"].asInt(), 1);
  EXPECT_EQ(result["val"]["x"].asInt(), 120);
  EXPECT_EQ(result["val"]["stand"].asInt(), 0);
  // The walk started inside the script uses the speed set there: -1 * 12.
  EXPECT_FLOAT_EQ(enemy->getVelocity().x, -12.0f);

  LogCapture log;
  lua->pushUsertype(hero, lua_fighters::kHeroClass);
  // The hero is passed where an Enemy method expects its own class. The binding stops the call
  // with a logged error, and the caller sees a null result.
  EXPECT_TRUE(lua->executeGlobalFunction("wrongSelf", 1).isNull());
  EXPECT_TRUE(log.mentions("invalid 'self' in function 'walkWithDirection'"));
  lua->pushUsertype(enemy, lua_fighters::kEnemyClass);
  EXPECT_TRUE(lua->executeGlobalFunction("wrongArgument", 1).isNull());
  EXPECT_TRUE(log.mentions("#ferror in function 'walkWithDirection'."));
}

}  // namespace

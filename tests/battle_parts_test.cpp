// The battle's parts on a small world: each enemy behaviour's rules, the
// enemy list's crowd per minute and its waves, how money splits into coins,
// the parallax bands and their leap-frog, and the carriage's moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "logic/BackgroundLayer.h"
#include "logic/Enemy.h"
#include "logic/EnemyAI.h"
#include "logic/EnemyAIFactory.h"
#include "logic/Enemylist.h"
#include "support/BattleFixture.h"
#include "support/LogCapture.h"

using namespace battle_fixture;

namespace {

constexpr int kRangedSN = 20003;
constexpr int kAttackSN = 41601;  // an enemy attack reaching 200 points
constexpr int kListSN = 21901;

// Three linked records: the ranged enemy names the attack as its CommonKill, which gives it the
// reach of 200 that the range tests rely on, and the list brings that enemy in as one of its fixed
// kinds.
Json::Value partRecords() {
  Json::Value r(Json::objectValue);
  Json::Value attack = record(kAttackSN);
  attack["FocusTargetType"] = 4;
  attack["Distance"] = 200;
  attack["CoolDown"] = 0;
  r["41601.js"] = attack;
  Json::Value ranged = record(kRangedSN);
  ranged["initHP"] = 100;
  ranged["Speed"] = 40;
  ranged["IsFly"] = 2;
  ranged["CommonKill"] = kAttackSN;
  r[TemplateMgr::memberName(kRangedSN)] = ranged;
  Json::Value list = record(kListSN);
  // Ten random enemies per full minute; a part of a minute brings its share, so 150 s gives 10, 10
  // and 5.
  list["RandomEnemyNumber"] = 10;
  list["RandomEnemy"].append(kEnemySN);
  list["RandomEnemy"].append(kFlierSN);
  // Deliberately not in birth order, so the order check on the finished list has something to
  // prove. crowd() recognises the fixed enemies by these three times, and the wave test relies on
  // the ranged kind being second, so change them together.
  for (const auto& [arm, birth] : std::vector<std::pair<int, int>>{{kEnemySN, 500}, {kRangedSN, 90000}, {kFlierSN, 2000}}) {
    Json::Value kind;
    kind["Arm"] = arm;
    kind["BirthTime"] = birth;
    list["EnemyKind"].append(kind);
  }
  r["21901.js"] = list;
  return r;
}

class BattlePartsTest : public ::testing::Test {
 protected:
  // The hero stands at (200, 200), and every distance quoted in the tests is measured from there.
  BattlePartsTest() : world(partRecords()) { hero = world.addHero(engine::Vec2(200, 200)); }
  // Puts the enemy at the hero's height, so its distance is simply the difference in x, and sets
  // the walk speed to 40 so that a later halt or speed-up can be read off exactly.
  Enemy* enemyAt(float x, int sn = kRangedSN) {
    Enemy* e = world.addEnemy(engine::Vec2(x, 200), sn);
    e->setWalkSpeed(40);
    return e;
  }
  BattleFixture world;
  Hero* hero = nullptr;
};

TEST_F(BattlePartsTest, TheFactoryNamesEveryBehaviourAndFallsBackToThePlainOne) {
  EnemyAIFactory* factory = EnemyAIFactory::getInstance();
  // The temporary pointer owns the behaviour and destroys it once the check is done, so the cast
  // result is only compared with null and never kept.
  EXPECT_NE(dynamic_cast<EnemyAI_Land_Boss*>(factory->createEnemyAI("EnemyAI_Land_Boss").get()), nullptr);
  EXPECT_NE(dynamic_cast<EnemyAI_Air_Boss*>(factory->createEnemyAI("EnemyAI_Air_Boss").get()), nullptr);
  EXPECT_NE(dynamic_cast<EnemyAI_Air_Bomb*>(factory->createEnemyAI("EnemyAI_Air_Bomb").get()), nullptr);
  EXPECT_NE(dynamic_cast<EnemyAI_Land_LongRange*>(factory->createEnemyAI("EnemyAI_Land_LongRange").get()), nullptr);
  EXPECT_NE(dynamic_cast<EnemyAI_Land_Combat*>(factory->createEnemyAI("EnemyAI_Land_Combat").get()), nullptr);
  EXPECT_NE(dynamic_cast<EnemyAI_Land_Bomb*>(factory->createEnemyAI("EnemyAI_Land_Bomb").get()), nullptr);
  for (const char* name : {"EnemyAI_Init", "", "EnemyAI_Nobody"}) {
    const std::unique_ptr<EnemyAI> ai = factory->createEnemyAI(name);
    EXPECT_NE(dynamic_cast<EnemyAI_Init*>(ai.get()), nullptr) << name;
    EXPECT_EQ(dynamic_cast<EnemyAI_Land_Combat*>(ai.get()), nullptr) << name;
  }
  EnemyAIFactory::releaseEnemyAIFactory();
}

TEST_F(BattlePartsTest, ABossHaltsAndAttacksInRangeAndKeepsWalkingOutOfIt) {
  EnemyAI_Land_Boss boss;
  Enemy* far = enemyAt(600);  // 400 away, range 200
  EXPECT_FALSE(boss.excute(far, hero, 1 / 60.0f));
  EXPECT_FLOAT_EQ(far->getWalkSpeed(), 40);
  // 150 away, inside the range of 200: the boss answers true and halts.
  Enemy* near = enemyAt(350);
  EXPECT_TRUE(boss.excute(near, hero, 1 / 60.0f));
  EXPECT_FLOAT_EQ(near->getWalkSpeed(), 0);
  // Behind the hero nothing attacks, whoever it is.
  Enemy* behind = enemyAt(120);
  // Only 80 away, well within range, so nothing but the side it stands on can make the answer
  // false.
  EXPECT_FALSE(boss.excute(behind, hero, 1 / 60.0f));
  EnemyAI_Init plain;
  EXPECT_FALSE(plain.excute(behind, hero, 1 / 60.0f));
  // The boss has already brought this enemy's speed to 0, and the plain behaviour still attacks
  // with it.
  EXPECT_TRUE(plain.excute(near, hero, 1 / 60.0f));
}

TEST_F(BattlePartsTest, ARangedEnemyApproachedFleesAndNeverAttacksAgain) {
  EnemyAI_Land_LongRange ai;
  // 180 away, so both rules apply, and fleeing wins over shooting.
  Enemy* enemy = enemyAt(380);  // in range (200), within 300: flees at once
  // Sent towards the hero first, so that the positive x velocity below proves a turn and not just
  // a starting direction.
  enemy->walkWithDirection(engine::Vec2(-1, 0));
  EXPECT_FALSE(ai.excute(enemy, hero, 1 / 60.0f));
  EXPECT_TRUE(enemy->getIsEscape());
  // 40 * 1.5 = 60 plus the hero's own walk speed, so a fleeing enemy outruns a hero who follows
  // it.
  EXPECT_FLOAT_EQ(enemy->getWalkSpeed(), 40 * 1.5f + hero->getWalkSpeed());
  EXPECT_GT(enemy->getVelocity().x, 0) << "away to the right";
  // No frame has been stepped, so the enemy is still in range; having begun to flee is enough to
  // keep it from attacking.
  EXPECT_FALSE(ai.excute(enemy, hero, 1 / 60.0f));

  // Beyond its range and the ring it neither shoots nor runs; after its
  // fifth shot it runs wherever it is.
  EnemyAI_Land_LongRange shooter;
  Enemy* other = world.addEnemy(engine::Vec2(200, 540), kRangedSN);  // 340 above
  EXPECT_FALSE(shooter.excute(other, hero, 1 / 60.0f));
  EXPECT_FALSE(other->getIsEscape());
  EnemyAI_Land_LongRange tired;
  // 320 away, outside both the range and the ring of 300, so the shot count alone must make it
  // run. The count is held by the behaviour, which is why each enemy here gets a fresh one.
  Enemy* third = world.addEnemy(engine::Vec2(200, 520), kRangedSN);
  tired.setAttackCount(5);
  EXPECT_FALSE(tired.excute(third, hero, 1 / 60.0f));
  EXPECT_TRUE(third->getIsEscape()) << "five shots made: it runs";
}

TEST_F(BattlePartsTest, CoinsCarryTheirShareAndTheLastOneTheRest) {
  // In each case the shares add up to the amount. With 250 at 100 a coin and at most two coins,
  // the first carries 100 and the last takes the remaining 150, above the usual size; an amount of
  // 0 gives no coin.
  struct Case {
    int amount, perCoin, maxCoins;
    std::vector<int> shares;
  };
  const Case cases[] = {
      {250, 100, 5, {100, 100, 50}},
      {250, 100, 2, {100, 150}},
      {250, 100, 1, {250}},
      {0, 100, 5, {}},
      {250, 0, 5, {250}},  // no coin size: one coin, not an endless loop
  };
  for (const Case& c : cases)
    EXPECT_EQ(Enemy::coinShares(c.amount, c.perCoin, c.maxCoins), c.shares) << c.amount << "/" << c.perCoin << "/" << c.maxCoins;
}

// Birth times of the random crowd (the fixed enemies left out).
std::vector<float> crowd(Enemylist& list) {
  std::vector<float> births;
  for (Enemy* e : list.getEnemys())
    if (e->getCreateTime() != 500 && e->getCreateTime() != 90000 && e->getCreateTime() != 2000)
      births.push_back(e->getCreateTime());
  return births;
}

TEST_F(BattlePartsTest, TheCrowdComesPerMinuteAndEachMinuteIsItsOwn) {
  struct Case {
    int timespan;
    std::vector<int> perMinute;  // births in [0, 60 s), [60, 120 s), [120 s, end]
  };
  for (const Case& c : {Case{150000, {10, 10, 5}}, Case{60000, {10, 0, 0}}, Case{0, {0, 0, 0}}}) {
    SCOPED_TRACE(c.timespan);
    // A fresh list for each timespan, so no births carry over from the case before.
    const engine::RefPtr<Enemylist> list = engine::RefPtr<Enemylist>::adopt(buildRecord<Enemylist>(kListSN));
    ASSERT_TRUE(list->init(c.timespan));
    const std::vector<float> births = crowd(*list);
    std::vector<int> counts(3, 0);
    for (float b : births) {
      EXPECT_LE(b, static_cast<float>(c.timespan));
      // The division cuts down to whole minutes: a birth at 75000 gives 1 and one at 149000 gives
      // 2. The cap keeps the index inside the three slots.
      ++counts[std::min<std::size_t>(2, static_cast<std::size_t>(b / 60000.0f))];
    }
    EXPECT_EQ(counts, c.perMinute);
    // The fixed enemies stay in the list even when their birth time lies past the timespan, as
    // 90000 does for 60000 and 0.
    EXPECT_EQ(list->getEnemys().size(), births.size() + 3) << "the three fixed enemies too";
    // In birth order, fixed ones among them.
    for (std::size_t i = 1; i < list->getEnemys().size(); ++i)
      EXPECT_LE(list->getEnemys().at(i - 1)->getCreateTime(), list->getEnemys().at(i)->getCreateTime());
    if (c.timespan == 150000) {
      // Seeded once: the second minute is no copy of the first.
      std::vector<float> first, second;
      // Later births are moved back by a minute, so 75000 becomes 15000 and can be compared with
      // the first minute's times.
      for (float b : births) (b < 60000 ? first : second).push_back(b < 60000 ? b : b - 60000);
      // Births from the third minute land in here too, 15 in all; as the list is in birth order,
      // cutting to 10 leaves just the second minute.
      second.resize(first.size());
      EXPECT_NE(first, second);
    }
  }
}

TEST_F(BattlePartsTest, AnEmptyCrowdListSpawnsNoneAndSaysSo) {
  LogCapture log;
  const engine::RefPtr<Enemylist> list = engine::RefPtr<Enemylist>::adopt(buildRecord<Enemylist>(kListSN));
  // Has to come before init(), which draws the crowd; two minutes would otherwise bring 20 random
  // enemies.
  list->randomEnemy.clear();
  ASSERT_TRUE(list->init(120000));
  EXPECT_EQ(list->getEnemys().size(), 3u);
  EXPECT_TRUE(log.has("no \"RandomEnemy\""));
}

TEST_F(BattlePartsTest, AWaveBringsTheFixedKindsButTheEndEnemyOneEvery500Ms) {
  const engine::RefPtr<Enemylist> list = engine::RefPtr<Enemylist>::adopt(buildRecord<Enemylist>(kListSN));
  // A timespan of 0 brings no random crowd, leaving only the three fixed enemies to count from.
  ASSERT_TRUE(list->init(0));
  const std::size_t before = list->getEnemys().size();
  list->addEnemys(30000, 3, kRangedSN);
  ASSERT_EQ(list->getEnemys().size(), before + 3);
  // Births at 30000, 30500 and 31000. The wave is appended and not sorted in, so it is found from
  // the old size onwards, behind the enemy due at 90000.
  for (std::size_t i = 0; i < 3; ++i) {
    Enemy* e = list->getEnemys().at(before + i);
    EXPECT_FLOAT_EQ(e->getCreateTime(), 30000.0f + 500.0f * static_cast<float>(i));
    EXPECT_NE(e->sn, kRangedSN);
    EXPECT_EQ(e->getPosition(), engine::Vec2(-500, -500));
  }
  // Only the end enemy's kind: no wave at all.
  list->enemyKind.resize(2);
  // The first two kinds were kept and the first of them now goes, which leaves only the ranged
  // one, the kind the wave must leave out.
  list->enemyKind.erase(list->enemyKind.begin());
  list->addEnemys(40000, 3, kRangedSN);
  EXPECT_EQ(list->getEnemys().size(), before + 3);
}

TEST_F(BattlePartsTest, BandsFollowTheBattleByTheirFactorAndLeapFrogTheirPictures) {
  for (const auto& [factor, expected] : std::vector<std::pair<float, float>>{{1.0f, -1000}, {0.05f, -50}, {0, 0}}) {
    BackgroundLayer* band = BackgroundLayer::create("");  // blank pictures
    ASSERT_NE(band, nullptr);
    band->setMoveSpeedScale(factor);
    band->follow(-1000, 960);
    EXPECT_FLOAT_EQ(band->getPositionX(), expected) << factor;
  }
  // A picture twice: once both right ends are on screen the left
  // one jumps behind the other; with looping off nothing moves.
  const std::string oldRoot = engine::FileUtils::getInstance()->getResourceRoot();
  engine::FileUtils::getInstance()->setResourceRoot(WF_TEST_RES_DIR);
  const std::unique_ptr<engine::Renderer> renderer = engine::Renderer::createOffscreen(960, 640);
  BackgroundLayer* band = BackgroundLayer::create("picture/cg/01.jpg");
  // Put back before the next assertion, which could leave the test early and hand the changed root
  // to later tests.
  engine::FileUtils::getInstance()->setResourceRoot(oldRoot);
  ASSERT_NE(band, nullptr);
  const float w = band->getBackgroundSprite()->getBoundingBox().size.width;
  ASSERT_GT(w, 0);
  band->setMoveSpeedScale(1.0f);
  // With w = 1000 this is -1050: the pictures' right ends come to -50 and 949, both left of the
  // screen's right edge at 960, which is the condition for a jump.
  band->follow(-(2 * w - 960 + 10), 960);
  EXPECT_FLOAT_EQ(band->getBackgroundSprite()->getPositionX(), 0) << "auto loop off";
  band->setIsAutoLoop(true);
  band->follow(-(2 * w - 960 + 10), 960);
  // Neighbouring pictures overlap by one point: 0, w - 1, then 2 * (w - 1) = 2 * w - 2 for the one
  // that jumped. The second picture stays where it was.
  EXPECT_FLOAT_EQ(band->getBackgroundSprite()->getPositionX(), 2 * w - 2);
  EXPECT_FLOAT_EQ(band->getSecondSprite()->getPositionX(), w - 1);
}

TEST_F(BattlePartsTest, AMissingStagePictureGivesABlankBandAndALogLine) {
  LogCapture log;
  // A missing picture still yields a band, one of height 0, so the caller gets no null; the log
  // line naming the path is the only sign.
  BackgroundLayer* band = BackgroundLayer::create("map/nowhere/far0.png");
  ASSERT_NE(band, nullptr);
  EXPECT_TRUE(log.has("map/nowhere/far0.png"));
  EXPECT_FLOAT_EQ(band->getBackgroundSprite()->getBoundingBox().size.height, 0);
}

}  // namespace

// A shipped stage played in-process: births on the first frame, kills
// counted once with the combo window and the power gain, the slow motion of
// three real seconds, the victory that ends its own frame and tears the
// battle down once, settling (Lua bonus with its result checked, at most two
// rewards, passed round, save, result), defeat, the time scale put back on
// every way out, and the stages' data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "common/LuaHelper.h"
#include "common/SoundMgr.h"
#include "engine/app/Director.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/render/TextureCache.h"
#include "engine/scheduler/Scheduler.h"
#include "logic/BattleLayer.h"
#include "logic/BattleScene.h"
#include "logic/BattleScreens.h"
#include "logic/Carriage.h"
#include "logic/Enemy.h"
#include "logic/Enemylist.h"
#include "logic/Hero.h"
#include "logic/Player.h"
#include "logic/Records.h"
#include "logic/SkillManager.h"
#include "logic/TeachLayer.h"
#include "logic/UI/Game.h"
#include "support/ContentData.h"
#include "support/LogCapture.h"
#include "support/GameServices.h"
#include "support/ScreenEnvironment.h"
#include "template/TemplateMgr.h"

namespace {

constexpr int kStage = 30045;

class BattleStageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(env.ready());
    ASSERT_NE(TemplateMgr::getInstance(), nullptr);
    LuaHelper::getInstance()->init();
    // The wagon, hero and wheel come with the loading screen, as in the game.
    engine::UserDefault::getInstance()->deleteValueForKey("userData");
    Player::getInstance()->init();
  }
  void TearDown() override {
    kept_.reset();
    releaseGameServices();
  }

  // Frames as the headless runner makes them: every load answered first.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      env.renderer().getTextureCache().finishAsyncLoads();
      env.harness().step();
    }
  }
  // The stage, built and not yet stepped.
  BattleLayer* start(int sn = kStage) {
    BattleScene* scene = createBattleScene(sn, false);
    EXPECT_NE(scene, nullptr);
    env.harness().show(scene);
    for (int i = 0; i < 10 && !scene->getBattleLayer(); ++i) frames(1);
    EXPECT_NE(scene->getBattleLayer(), nullptr);
    kept_ = scene->getBattleLayer();  // looked at after its scene is gone
    return scene->getBattleLayer();
  }
  static void kill(Enemy* enemy) {
    enemy->setHitPoints(0);
    enemy->knockout(nullptr);
  }
  static bool passed(int sn) {
    const std::vector<int>& rounds = Player::getInstance()->getPassedRounds();
    return std::find(rounds.begin(), rounds.end(), sn) != rounds.end();
  }
  float timeScale() { return engine::Director::getInstance()->getScheduler().getTimeScale(); }

  // An enemy not yet born, born now.
  static Enemy* bornEnemy(BattleLayer* battle) {
    for (Enemy* e : battle->getEnemys())
      if (e != battle->getEndEnemy() && e->getCreateTime() < Enemy::kNeverBorn) {
        battle->initSingleEnemy(e);
        e->setCreateTime(Enemy::kNeverBorn);
        return e;
      }
    return nullptr;
  }

  ScreenEnvironment env{"wf-battle-stage"};
  engine::RefPtr<BattleLayer> kept_;
};

TEST_F(BattleStageTest, TheLoadingScreenRegistersTheSharedArmatures) {
  start();
  for (const char* name : {"mache", "zhujue", "chilun", "dankai", "guangqiu", "maoqi", "gongji_g", "fangyu_g", "jiaxue_g"})
    EXPECT_NE(engine::ArmatureDataManager::getInstance()->getArmatureData(name), nullptr) << name;
}

TEST_F(BattleStageTest, AnEnemyDueAtZeroIsBornOnTheFirstFrameWithPlayTimeStillZero) {
  BattleLayer* battle = start();
  Enemy* first = battle->getEnemys().at(0);
  first->setCreateTime(0);
  frames(1);
  EXPECT_FLOAT_EQ(battle->getPlayTimespan(), 0);
  EXPECT_EQ(first->getParent(), battle);
  EXPECT_FLOAT_EQ(first->getCreateTime(), Enemy::kNeverBorn);
  // Born at the right border, where it is on screen and walks in.
  EXPECT_GE(first->getPositionX(), 960 - battle->getPositionX() - 500);
  frames(1);
  EXPECT_TRUE(first->getIsActive());
  EXPECT_NEAR(battle->getPlayTimespan(), 1000.0f / 60.0f, 0.01f);
}

TEST_F(BattleStageTest, KillsCountOnceWithTheComboWindowAndThePowerGain) {
  BattleLayer* battle = start();
  Hero* hero = battle->getHero();
  struct Power {
    int max, before, after;
  };
  int combo = 0;
  for (const Power& p : {Power{100, 95, 100}, Power{100, 90, 95}, Power{10, 7, 7}}) {
    Enemy* enemy = bornEnemy(battle);
    ASSERT_NE(enemy, nullptr);
    hero->setMaxPowerValue(p.max);
    hero->setPowerValue(p.before);
    kill(enemy);
    frames(2);  // dying over several frames counts once
    EXPECT_EQ(hero->getPowerValue(), p.after) << p.before << " of " << p.max;
    EXPECT_EQ(battle->getComboCount(), ++combo);
  }
  // 2.9 s later the combo goes on; 3.1 s after that it is over (shown as 0),
  // and the next kill starts at 1.
  frames(174);
  kill(bornEnemy(battle));
  frames(1);
  EXPECT_EQ(battle->getComboCount(), combo + 1);
  frames(186);
  EXPECT_EQ(battle->getComboCount(), 0);
  Enemy* next = bornEnemy(battle);
  ASSERT_NE(next, nullptr);
  kill(next);
  frames(1);
  EXPECT_EQ(battle->getComboCount(), 1);
}

TEST_F(BattleStageTest, TheEndEnemysDeathSlowsThreeRealSecondsThenWinsAndSettlesOnce) {
  LogCapture log;
  BattleLayer* battle = start();
  BattleScene* scene = battle->getBattleScene();
  // Three sure rewards: only two are won.
  scene->gainItems.clear();
  for (int item : {43001, 43002, 43003}) {
    UGainItem g;
    g.item = item;
    g.probability = 100;
    scene->gainItems.push_back(g);
  }
  frames(60);
  Enemy* end = battle->getEndEnemy();
  ASSERT_NE(end, nullptr);
  const engine::RefPtr<Enemy> keep(end);
  battle->initSingleEnemy(end);
  end->setCreateTime(Enemy::kNeverBorn);
  kill(end);
  frames(1);
  EXPECT_TRUE(battle->getIsSlowMotion());
  int slowFrames = 1;
  while (battle->getIsSlowMotion() && slowFrames < 400) {
    frames(1);
    ++slowFrames;
  }
  EXPECT_NEAR(static_cast<float>(slowFrames) / 60.0f, 3.0f, 0.1f) << "real seconds, whatever the time scale";
  EXPECT_FLOAT_EQ(timeScale(), 1.0f);
  EXPECT_TRUE(battle->isStageEnded());
  EXPECT_TRUE(battle->getEnemys().empty());
  EXPECT_EQ(battle->getEndEnemy(), nullptr);
  EXPECT_EQ(battle->getSkillManager(), nullptr);
  EXPECT_EQ(end->getBody(), nullptr) << "the removed end enemy's body went with it";
  // 3.5 s later the stage settles: the bonus, two rewards, the passed round.
  const int moneyBefore = Player::getInstance()->getMoney();
  frames(3 * 60 + 40);
  EXPECT_TRUE(battle->isStageSettled());
  const SGameResultInfo& result = battle->getResultInfo();
  EXPECT_TRUE(result.isVictory);
  EXPECT_EQ(result.sceneSN, kStage);
  EXPECT_EQ(result.gainedItem1, 43001);
  EXPECT_EQ(result.gainedItem2, 43002);
  EXPECT_GE(result.money, 300) << "the stage bonus of init.lua";
  EXPECT_EQ(Player::getInstance()->getMoney(), moneyBefore + result.money);
  EXPECT_TRUE(passed(kStage));
  // Asking again settles nothing twice.
  battle->onSceneFinsh();
  EXPECT_EQ(Player::getInstance()->getMoney(), moneyBefore + result.money);
  frames(60);
  EXPECT_STREQ(env.harness().director().getRunningScene()->getClassName(), "GameResultScene");
}

TEST_F(BattleStageTest, ABonusScriptOfTheWrongTypeCountsAsNothingAndTheWinStands) {
  LogCapture log;
  ASSERT_TRUE(LuaHelper::getInstance()->runScript(
      "function bonus_number(sn) return 5 end\nfunction bonus_text(sn) return { money = 'lots' } end", "test.lua"));
  for (const char* function : {"bonus_number", "bonus_text"}) {
    SCOPED_TRACE(function);
    BattleLayer* battle = start();
    battle->getBattleScene()->sceneFinishScript = function;
    battle->getBattleScene()->gainItems.clear();
    frames(10);
    battle->endEnemyDead();
    battle->onSceneFinsh();
    EXPECT_EQ(battle->getResultInfo().money, battle->getMoney() + 0);
    EXPECT_TRUE(passed(kStage));
    EXPECT_TRUE(log.has(function));
    env.harness().director().reset();
    engine::drainCurrentPool();
  }
}

TEST_F(BattleStageTest, TheHeroDyingInTheSlowMotionPutsTheTimeBackAndLoses) {
  BattleLayer* battle = start();
  frames(60);
  Enemy* end = battle->getEndEnemy();
  ASSERT_NE(end, nullptr);
  battle->initSingleEnemy(end);
  end->setCreateTime(Enemy::kNeverBorn);
  kill(end);
  frames(20);
  ASSERT_LT(timeScale(), 0.5f);
  Hero* hero = battle->getHero();
  hero->setHitPoints(0);
  hero->knockout(nullptr);
  EXPECT_FLOAT_EQ(timeScale(), 1.0f);
  EXPECT_FALSE(battle->getIsSlowMotion());
  frames(5 * 60);  // the 4-s defeat sequence at full speed
  EXPECT_TRUE(battle->isStageSettled());
  EXPECT_FALSE(battle->getResultInfo().isVictory);
  EXPECT_FALSE(passed(kStage));
}

TEST_F(BattleStageTest, PausingOrLeavingInTheSlowMotionNeverLeavesTheGameSlowed) {
  BattleLayer* battle = start();
  frames(60);
  Enemy* end = battle->getEndEnemy();
  battle->initSingleEnemy(end);
  end->setCreateTime(Enemy::kNeverBorn);
  kill(end);
  frames(20);
  ASSERT_LT(timeScale(), 0.5f);
  battle->pasue();
  EXPECT_FLOAT_EQ(timeScale(), 1.0f);
  battle->resumeFight();
  frames(2);
  ASSERT_LT(timeScale(), 0.5f);
  env.harness().show(engine::Scene::create());  // quit to another screen
  frames(2);
  EXPECT_FLOAT_EQ(timeScale(), 1.0f);
}

TEST_F(BattleStageTest, TheCarriageStopsForTheEndEnemyAndIsHeldOnScreen) {
  BattleLayer* battle = start();
  frames(30);
  Carriage* carriage = battle->getCarriage();
  ASSERT_NE(carriage, nullptr);
  EXPECT_EQ(carriage->getActionState(), EAS_Walk);
  EXPECT_GT(carriage->getPositionX(), 300);
  battle->endEnemyEnter();
  const engine::Vec2 stopped = carriage->getDesiredPosition();
  frames(30);
  EXPECT_EQ(carriage->getDesiredPosition(), stopped);
  EXPECT_TRUE(battle->isCarriageStanding());
  battle->endEnemyEnter();  // idle twice restarts nothing
  EXPECT_EQ(carriage->getActionState(), EAS_Idle);
  carriage->setDesiredPosition(engine::Vec2(-100, 185));
  battle->updatePositions();
  EXPECT_FLOAT_EQ(carriage->getPositionX(), carriage->getContentSize().width * 0.55f * 0.5f);
}

TEST(BattleStageData, EveryStageNamesAnEndEnemyItsListBringsInTime) {
  for (const Json::Value& stage : readContentData("scenes.json")) {
    SCOPED_TRACE(stage["sn"].asInt());
    bool found = false;
    for (const Json::Value& list : readContentData("enemylists.json")) {
      if (list["sn"] != stage["EnemyList"]) continue;
      for (const Json::Value& kind : list["EnemyKind"])
        if (kind["Arm"] == stage["EndEnemy"] && kind["BirthTime"].asInt() < stage["timespan"].asInt()) found = true;
    }
    EXPECT_TRUE(found);
    EXPECT_GE(stage["enemyCreatePeroidRange"].asInt(), 0);
  }
}

}  // namespace

// The game-wide state: the real-time energy timer on the director's
// scheduler, the dialog enter and exit animations, button press feedback,
// the enemy buff list, release, and the battle's millisecond clock.
#include <gtest/gtest.h>
#include <json/json.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/CryptMgr.h"
#include "engine/app/Scene.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/Button.h"
#include "logic/GameTime.h"
#include "logic/Player.h"
#include "logic/UI/Game.h"
#include "support/SceneHarness.h"
#include "support/StoredProfile.h"
#include "support/TempDir.h"
#include "template/TemplateMgr.h"

namespace fs = std::filesystem;

namespace {

// Starting wall-clock time in seconds for the harness. The energy test measures its time records
// as offsets from it, for example kEpoch + 300 after one regeneration step.
constexpr std::int64_t kEpoch = 1'800'000'000;

// One design row with small energy numbers: a cap of 60 and one point per 300 seconds. The tests
// below depend on these exact values, so changing one here means recalculating their expectations.
std::string designText() {
  Json::Value game;
  game["sn"] = 1;
  game["HeroUnLock"]["PlayerEnergyMAX"] = 60;
  game["HeroUnLock"]["PlayerEnergyIncSpeed"] = 300;
  game["EnemyHealthBuff"] = 42007;
  game["EnemyAttackBuff"] = 42005;
  game["EnemyDefenceBuff"] = 42006;
  Json::Value doc;
  doc["1.js"] = game;
  return doc.toStyledString();
}

class GameTest : public ::testing::Test {
 protected:
  // The settings path is redirected into the temporary directory before Game and Player are
  // created, so nothing they store lands outside it. If an ASSERT fails here, the test body is
  // skipped but TearDown still runs.
  void SetUp() override {
    dir_ = makeTempDir("wf-game");
    ASSERT_FALSE(dir_.empty());
    engine::UserDefault::getInstance()->setFilePath((dir_ / "settings.json").string());
    ASSERT_NE(TemplateMgr::loadFromText(designText()), nullptr);
    Game::getInstance();
    Player::getInstance();  // the energy timer's profile
  }
  // gameRelease() expects a live Game and logs an assertion otherwise, so a test that releases it
  // must create it again before ending.
  void TearDown() override {
    Player::release();
    Game::gameRelease();
    TemplateMgr::release();
    engine::UserDefault::destroyInstance();
    fs::remove_all(dir_);
  }

  // As a member, the harness is built before SetUp and destroyed after TearDown, so the director
  // exists for as long as the singletons do.
  SceneHarness harness_{kEpoch};
  fs::path dir_;
};

TEST_F(GameTest, EnergyTimerRegeneratesUpToMaxAndKeepsSaving) {
  Json::Value profile;
  profile["PlayerEnergy"] = 59;
  // The record equals the current time, so no elapsed time is owed when the profile loads and
  // energy starts at exactly 59.
  profile["TimeRecord"] = static_cast<Json::Int64>(kEpoch);
  engine::UserDefault::getInstance()->setStringForKey("userData",
                                                      CryptMgr::getInstance()->encode(profile.toStyledString()));
  Player* player = Player::getInstance();
  player->init();  // starts the game object and its timer
  ASSERT_EQ(player->getPlayerEnergy(), 59);

  // Half-second frames; the clock moves first, as the real one does during a frame.
  auto run = [&](double seconds) {
    // Two frames per second: run(299.5) makes 599 frames. Steps of 0.5 are exact in binary, so the
    // sum doesn't drift around the 300-second boundary.
    for (int i = 0; i < static_cast<int>(seconds * 2); ++i) {
      engine::Clock::advance(0.5);
      harness_.director().mainLoop(0.5f);
    }
  };
  // Taken after init(), so a save made during loading can't be mistaken for one made by the timer.
  const std::string before = engine::UserDefault::getInstance()->getStringForKey("userData");
  run(299.5);
  EXPECT_EQ(player->getPlayerEnergy(), 59);
  EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("userData"), before) << "no step, no save";

  // The 600th frame completes 300 seconds and grants the last missing point. With nothing left to
  // regain, the time to full is 0.
  run(0.5);
  EXPECT_EQ(player->getPlayerEnergy(), 60);
  EXPECT_EQ(player->getPlayerInformTime(), 0);
  EXPECT_EQ(player->getTimeRecord(), kEpoch + 300);
  EXPECT_EQ(storedProfile()["TimeRecord"].asInt64(), kEpoch + 300);
  EXPECT_EQ(storedProfile()["PlayerEnergy"].asInt(), 60);

  // At the cap the energy stays put but the record still moves on a full step, to kEpoch + 600. A
  // stale record could let time spent at the cap count as regeneration later.
  run(300);
  EXPECT_EQ(player->getPlayerEnergy(), 60);
  EXPECT_EQ(player->getTimeRecord(), kEpoch + 600);
  EXPECT_EQ(storedProfile()["TimeRecord"].asInt64(), kEpoch + 600) << "saved again at MAX";

  // Below MAX the time-to-full counts the missing points.
  player->setPlayerEnergy(50);
  // The energy was lowered right on a step boundary, so 300 seconds give exactly one point: 50
  // becomes 51, leaving 9 points at 300 seconds each, or 2700.
  run(300);
  EXPECT_EQ(player->getPlayerEnergy(), 51);
  EXPECT_EQ(player->getPlayerInformTime(), 300 * 9);

  // Released, the timer is gone.
  Game::gameRelease();
  // Enough time for two more points if the timer were still scheduled.
  run(600);
  EXPECT_EQ(player->getPlayerEnergy(), 51);
  Game::getInstance();  // for TearDown
}

TEST_F(GameTest, DialogDropsInAndFliesOut) {
  auto* scene = engine::Scene::create();
  auto* layer = engine::Node::create();
  auto* panel = engine::Node::create();
  auto* mask = engine::Node::create();
  panel->setPosition(480, 300);
  layer->addChild(mask);
  layer->addChild(panel);
  scene->addChild(layer);
  harness_.show(scene);
  // The exit animation detaches the layer from the scene. This extra reference keeps the layer and
  // its children alive for the checks that follow.
  const engine::RefPtr<engine::Node> keep(layer);
  engine::Director& director = harness_.director();

  Game::playUIEnterAni(layer, panel, mask);
  // The start pose is applied at once, before any frame runs: 320 above the resting height of 300,
  // with the mask fully transparent.
  EXPECT_EQ(panel->getPosition(), engine::Vec2(480, 620));
  EXPECT_EQ(mask->getOpacity(), 0);
  director.mainLoop(0.1f);
  director.mainLoop(0.1f);
  EXPECT_EQ(mask->getOpacity(), 20);
  director.mainLoop(0.2f);
  EXPECT_EQ(mask->getOpacity(), 150);
  EXPECT_NE(panel->getPosition(), engine::Vec2(480, 300)) << "still landing";
  for (int i = 0; i < 6; ++i) director.mainLoop(0.1f);
  EXPECT_EQ(panel->getPosition(), engine::Vec2(480, 300));

  Game::playUIExitAni(layer, panel, mask);
  director.mainLoop(0.1f);
  EXPECT_EQ(mask->getOpacity(), 0);
  director.mainLoop(0.1f);
  // The panel first dips 50 below its resting place, then flies up to 650. The layer must stay
  // attached until that last frame, or the flight would be cut off.
  EXPECT_EQ(panel->getPosition(), engine::Vec2(480, 250));
  director.mainLoop(0.1f);
  EXPECT_EQ(layer->getParent(), scene) << "removed only at the end";
  director.mainLoop(0.1f);
  EXPECT_EQ(panel->getPosition(), engine::Vec2(480, 650));
  EXPECT_EQ(layer->getParent(), nullptr);
}

TEST_F(GameTest, ButtonsShrinkWhilePressed) {
  struct Step {
    int event;
    // Event 0 appears twice because event 2 has already restored the scale; without a second
    // shrink, event 3 would pass without doing anything.
    float scaleAfter;
  } steps[] = {{0, 0.9f}, {1, 0.9f}, {2, 1.0f}, {0, 0.9f}, {3, 1.0f}};
  engine::RefPtr<engine::ui::Button> button(engine::ui::Button::create());
  auto* scene = engine::Scene::create();
  scene->addChild(button.get());
  harness_.show(scene);
  for (const Step& s : steps) {
    Game::BtnTouchBegin(button.get(), s.event);
    // One 0.05-second frame is enough for the scale change started by the event to finish.
    harness_.director().mainLoop(0.05f);
    EXPECT_FLOAT_EQ(button->getScale(), s.scaleAfter) << "event " << s.event;
  }
  // Anything else is left alone.
  auto* plain = engine::Node::create();
  scene->addChild(plain);
  // A node that isn't a button must get no action, and a null sender must be tolerated.
  Game::BtnTouchBegin(plain, 0);
  Game::BtnTouchBegin(nullptr, 0);
  EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
}

// A button the layout scaled (the map's "+" at 0.72) shrinks from that size
// and comes back to it, press after press, whether the press ends or is cancelled.
TEST_F(GameTest, PressFeedbackReturnsAButtonToItsOwnScale) {
  engine::RefPtr<engine::ui::Button> button(engine::ui::Button::create());
  button->setScale(0.72f);
  button->setTouchEnabled(true);
  // Goes through the button's own listener, so the event codes come from its touch handling and
  // not from the test.
  button->addTouchEventListener([](engine::Ref* sender, int type) { Game::BtnTouchBegin(sender, type); });
  auto* scene = engine::Scene::create();
  scene->addChild(button.get());
  harness_.show(scene);
  // The second round catches a scale that compounds: 0.72 shrinks to 0.648 and must return to
  // 0.72, not stay at 0.648 or jump to 1.0. Round 0 ends the press, round 1 cancels it.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    button->onTouchBegan(button->getPosition());
    harness_.director().mainLoop(0.05f);
    EXPECT_FLOAT_EQ(button->getScaleX(), 0.72f * 0.9f);
    if (round == 0) button->onTouchEnded(button->getPosition());
    else button->onTouchCancelled(button->getPosition());
    harness_.director().mainLoop(0.05f);
    EXPECT_FLOAT_EQ(button->getScaleX(), 0.72f);
    EXPECT_FLOAT_EQ(button->getScaleY(), 0.72f);
  }
  // The back key's tap gives the same feedback.
  EXPECT_TRUE(button->simulateTap());
  harness_.director().mainLoop(0.05f);
  EXPECT_FLOAT_EQ(button->getScaleX(), 0.72f);
}

TEST_F(GameTest, EnemyBuffsAreAttackDefenceHealth) {
  EXPECT_EQ(Game::getInstance()->getEnemyBuffs(), (std::vector<int>{42005, 42006, 42007}));
}

TEST_F(GameTest, ReleaseTwiceAssertsOnce) {
  std::vector<std::string> lines;
  engine::log::setSink([&](engine::LogLevel, const std::string&, const std::string& text) { lines.push_back(text); });
  Game::gameRelease();
  EXPECT_TRUE(lines.empty());
  Game::gameRelease();
  // The sink captures the local vector by reference, so it is removed before the ASSERT below,
  // which can leave the function early.
  engine::log::setSink({});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Assert failed: must init");
  // Searching from position 0 makes this a prefix check; the rest of the line is free to vary.
  EXPECT_EQ(lines[1].rfind("Game function:", 0), 0u) << lines[1];
  Game::getInstance();  // for TearDown
}

TEST_F(GameTest, BattleClockKeepsMillisecondsOverLongSessions) {
  // Readings start from zero and not from the epoch. Epoch milliseconds are near 1.8e12, where
  // neighbouring floats lie 131072 ms apart.
  EXPECT_EQ(GetCurTime(), 0.0);
  engine::Clock::advance(1.5);
  EXPECT_EQ(GetCurTime(), 1500.0);
  // Days into a session a 1 ms step still shows (a float of the epoch's ms would lose it).
  engine::Clock::advance(3.0 * 24 * 3600);
  const double t = GetCurTime();
  engine::Clock::advance(0.001);
  // The tolerance only absorbs floating-point rounding; a lost millisecond would give 0 and fail.
  EXPECT_NEAR(GetCurTime() - t, 1.0, 1e-6);
}

}  // namespace

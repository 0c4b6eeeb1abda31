// The tutorial overlay with the shipped data and sheets: which touches its
// filter lets through to the controls below, how steps end and advance the
// saved position (shown or not, scripted or not), resuming after a restart,
// the dark layer with its hole as drawn, and where the arrow bobs.
#include <gtest/gtest.h>
#include <json/json.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/CryptMgr.h"
#include "engine/app/Scene.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/Label.h"
#include "engine/render/Layer.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Renderer.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "logic/Player.h"
#include "logic/TeachLayer.h"
#include "logic/UI/Game.h"
#include "support/SceneHarness.h"
#include "support/StoredProfile.h"
#include "support/TempDir.h"
#include "template/TemplateMgr.h"

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kEpoch = 1'800'000'000;
constexpr int kWidth = 960, kHeight = 640;

// A control below the overlay: records where touches began and claims none,
// so a lower-priority one still hears them.
class TouchRecorder : public engine::Layer {
 public:
  static TouchRecorder* create(int priority) {
    auto* layer = new TouchRecorder();
    layer->init();
    layer->autorelease();
    layer->setTouchMode(engine::TouchMode::OneByOne);
    layer->setTouchPriority(priority);
    layer->setTouchEnabled(true);
    return layer;
  }
  bool onTouchBegan(engine::Touch* touch) override {
    began.push_back(touch->getLocation());
    return false;
  }
  std::vector<engine::Vec2> began;
};

class TeachTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = makeTempDir("wf-teach");
    ASSERT_FALSE(dir_.empty());
    oldRoot_ = engine::FileUtils::getInstance()->getResourceRoot();
    engine::FileUtils::getInstance()->setResourceRoot(WF_TEST_RES_DIR);
    engine::UserDefault::getInstance()->setFilePath((dir_ / "settings.json").string());
    harness_ = std::make_unique<SceneHarness>(kEpoch);
    renderer_ = engine::Renderer::createOffscreen(kWidth, kHeight);
    ASSERT_NE(renderer_, nullptr);
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("vorn0.plist"));
    ASSERT_NE(TemplateMgr::getInstance(), nullptr);
    Player::getInstance()->init();  // the shipped starting profile
  }
  void TearDown() override {
    TeachLayer::TeachLayerRelease();
    Player::release();
    Game::gameRelease();
    TemplateMgr::release();
    harness_.reset();
    engine::drainCurrentPool();
    renderer_.reset();
    engine::UserDefault::destroyInstance();
    engine::FileUtils::getInstance()->setResourceRoot(oldRoot_);
    fs::remove_all(dir_);
  }

  // A fresh overlay that starts at `step`, as after a launch with that position saved.
  static TeachLayer* teachAt(int step) {
    TeachLayer::TeachLayerRelease();
    Player::getInstance()->setGuideSN(step);
    return TeachLayer::getInstance();
  }

  // A screen with a bright background and two controls below the overlay,
  // which shows `step` on top of it, as a screen's hook does: into the new
  // scene before it runs, or (`whileRunning`) into the running one, which
  // leaves the clock where the step was shown.
  TeachLayer* showOnScreen(int step, bool whileRunning = false) {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create(engine::Color4B(0, 160, 0, 255)));
    front_ = TouchRecorder::create(-1);
    back_ = TouchRecorder::create(0);
    scene->addChild(front_);
    scene->addChild(back_);
    if (whileRunning) harness_->show(scene);
    TeachLayer* teach = teachAt(step);
    teach->ExcuteStep();
    scene->addChild(teach);
    if (!whileRunning) harness_->show(scene);
    return teach;
  }

  // Taps at (x, y); true when both controls below heard it, false when
  // neither did (anything else fails the test).
  bool reachesControls(float x, float y) {
    front_->began.clear();
    back_->began.clear();
    harness_->tap(x, y);
    EXPECT_EQ(front_->began.size(), back_->began.size()) << "at (" << x << ", " << y << ")";
    return !front_->began.empty() && !back_->began.empty();
  }

  engine::Color4B pixelAt(float x, float y) const {
    return renderer_->readPixel(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(kHeight - y)));
  }

  fs::path dir_;
  std::string oldRoot_;
  std::unique_ptr<SceneHarness> harness_;
  std::unique_ptr<engine::Renderer> renderer_;
  TouchRecorder* front_ = nullptr;
  TouchRecorder* back_ = nullptr;
};

TEST_F(TeachTest, OnlyTouchesInsideTheHoleReachTheControlsBelow) {
  struct Case {
    const char* what;
    int step;
    float x, y;
    bool passes;
  };
  // Step 12: circle at (W/2 - 139, 202) = (341, 202), radius 57.
  // Step 22: rectangle from (W/2 + 36, 20) = (516, 20), 102 x 102.
  // Step 41: rectangle from (7, 320), 90 x 90, measured from the left edge.
  const Case cases[] = {
      {"circle centre", 12, 341, 202, true},
      {"circle edge, right", 12, 398, 202, true},
      {"circle edge, top", 12, 341, 259, true},
      {"circle, inside the diagonal", 12, 381, 242, true},
      {"circle, outside the diagonal", 12, 382, 243, false},
      {"circle, just outside the edge", 12, 398.5f, 202, false},
      {"circle, far away", 12, 900, 600, false},
      {"rectangle inside", 22, 560, 60, true},
      {"rectangle corner, lower left", 22, 516, 20, true},
      {"rectangle corner, upper right", 22, 618, 122, true},
      {"rectangle border, left", 22, 516, 70, true},
      {"rectangle, just left", 22, 515.5f, 70, false},
      {"rectangle, just right", 22, 618.5f, 70, false},
      {"rectangle, just above", 22, 560, 122.5f, false},
      {"rectangle, just below", 22, 560, 19.5f, false},
      {"left-edge rectangle, corner", 41, 7, 320, true},
      {"left-edge rectangle, just left", 41, 6.5f, 340, false},
      {"left-edge rectangle, where a centred one would be", 41, 480 + 7 + 30, 340, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    showOnScreen(c.step);
    EXPECT_EQ(reachesControls(c.x, c.y), c.passes);
  }
}

TEST_F(TeachTest, EndingAShownStepFreesTheScreenAndSavesTheNextStep) {
  TeachLayer* teach = showOnScreen(12);
  ASSERT_FALSE(reachesControls(900, 600));
  ASSERT_GT(teach->getArrow()->getNumberOfRunningActions(), 0u);

  teach->EndStep();
  EXPECT_EQ(teach->getParent(), nullptr);
  EXPECT_EQ(teach->getDimming()->getStencil(), nullptr);
  EXPECT_FALSE(teach->isTouchEnabled());
  EXPECT_EQ(teach->getArrow()->getNumberOfRunningActions(), 0u) << "the bob stops with the layer";
  EXPECT_TRUE(reachesControls(900, 600));
  EXPECT_EQ(teach->getCurrTeachStep(), 21);
  EXPECT_EQ(Player::getInstance()->getGuideSN(), 21);
  EXPECT_EQ(storedProfile()["GuideSN"].asInt(), 21);
}

TEST_F(TeachTest, EndingAStepThatIsNotShownOnlyAdvancesAndSaves) {
  struct Case {
    int step;
    int next;  // -1: not in the script, the tutorial is over
    const char* content;
  };
  const Case cases[] = {{11, 12, ""}, {21, 22, ""}, {51, 52, ""}, {61, 62, ""}, {99, -1, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    TeachLayer* teach = teachAt(c.step);
    EXPECT_EQ(teach->getContent(), c.content);
    EXPECT_EQ(teach->getNextSN(), c.next);
    teach->EndStep();
    EXPECT_EQ(teach->getParent(), nullptr);
    EXPECT_FALSE(teach->isTouchEnabled());
    EXPECT_EQ(teach->getCurrTeachStep(), c.next);
    EXPECT_EQ(storedProfile()["GuideSN"].asInt(), c.next);
  }
  // Past the end nothing is scripted: every further end keeps it over.
  TeachLayer* over = TeachLayer::getInstance();
  over->EndStep();
  EXPECT_EQ(over->getCurrTeachStep(), -1);
}

TEST_F(TeachTest, ARestartResumesAtTheSavedStep) {
  TeachLayer* teach = TeachLayer::getInstance();
  ASSERT_EQ(teach->getCurrTeachStep(), 11) << "the starting profile";
  teach->EndStep();  // 11 -> 12, not shown
  teach = showOnScreen(12);
  teach->EndStep();  // 12 -> 21
  teach->EndStep();  // 21 -> 22
  ASSERT_EQ(teach->getCurrTeachStep(), 22);

  // The next launch: a fresh profile loads what was saved, then the overlay reads it.
  TeachLayer::TeachLayerRelease();
  Player::release();
  Player::getInstance()->init();
  EXPECT_EQ(Player::getInstance()->getGuideSN(), 22);
  EXPECT_EQ(TeachLayer::getInstance()->getCurrTeachStep(), 22);
}

TEST_F(TeachTest, TheScreenIsDarkExceptInsideTheHole) {
  const int green = 160, darkGreen = 160 * 55 / 255;  // black at 200 of 255 over it
  struct Probe {
    float x, y;
    bool clear;
  };
  struct Case {
    int step;
    std::vector<Probe> probes;
  };
  // Probes keep off the arrow and the tips box.
  const Case cases[] = {
      {12, {{341, 202, true}, {391, 202, true}, {341, 250, true}, {411, 202, false}, {341, 270, false},
            {50, 600, false}, {900, 40, false}}},
      {22, {{567, 71, true}, {520, 25, true}, {614, 118, true}, {510, 71, false}, {625, 71, false},
            {567, 12, false}, {50, 600, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    showOnScreen(c.step);
    renderer_->beginFrame(engine::Color4B::BLACK);
    renderer_->drawScene(harness_->director().getRunningScene());
    renderer_->endFrame();
    if (const char* shot = std::getenv("WF_TEACH_SHOT"))
      renderer_->saveScreenshot(std::string(shot) + "-" + std::to_string(c.step) + ".png");
    for (const Probe& p : c.probes) {
      const engine::Color4B got = pixelAt(p.x, p.y);
      EXPECT_NEAR(got.g, p.clear ? green : darkGreen, 8) << "at (" << p.x << ", " << p.y << ")";
      EXPECT_LE(got.r, 8);
    }
  }
}

TEST_F(TeachTest, TheArrowPointsAtTheHoleAndBobsAwayAndBack) {
  struct Case {
    int step;
    float windowWidth;
    float rotation;
    engine::Vec2 tip;  // on the hole's edge
    engine::Vec2 away;  // after half a second
  };
  const Case cases[] = {
      // Circle at (341, 202), radius 57; arrow below.
      {12, 960, 270, {341, 145}, {341, 125}},
      // On a wider window the circle moves with the middle: (568 - 139, 202).
      {12, 1136, 270, {429, 145}, {429, 125}},
      // Rectangle (516, 20) 102 x 102; arrow above.
      {22, 960, 90, {567, 122}, {567, 142}},
      // Rectangle (7, 320) 90 x 90; arrow right.
      {41, 960, 180, {97, 365}, {117, 365}},
      // Rectangle (650, 302) 92 x 92; arrow left.
      {81, 960, 0, {650, 348}, {630, 348}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "step " << c.step << ", width " << c.windowWidth);
    harness_->director().setFrameSize(engine::Size(c.windowWidth, kHeight));
    TeachLayer* teach = showOnScreen(c.step, true);
    engine::Sprite* arrow = teach->getArrow();
    EXPECT_TRUE(arrow->isVisible());
    EXPECT_FLOAT_EQ(arrow->getRotation(), c.rotation);
    auto expectAt = [&](const engine::Vec2& want, const char* when) {
      EXPECT_NEAR(arrow->getPosition().x, want.x, 0.01f) << when;
      EXPECT_NEAR(arrow->getPosition().y, want.y, 0.01f) << when;
    };
    expectAt(c.tip, "shown");
    harness_->stepSeconds(0.5f);
    expectAt(c.away, "half a second later");
    harness_->stepSeconds(0.5f);
    expectAt(c.tip, "a second later");
    harness_->stepSeconds(0.5f);
    expectAt(c.away, "again, a second and a half later");
    EXPECT_NEAR(teach->getContentSize().width, c.windowWidth, 0.01f) << "covers the window";

    // Shown once more while on screen, it starts afresh instead of stacking a second bob.
    teach->ExcuteStep();
    harness_->stepSeconds(0.5f);
    expectAt(c.away, "re-shown, half a second later");
    teach->EndStep();
  }
}

TEST_F(TeachTest, AStepLeftOnAReplacedScreenIsShownAgainByTheNextHook) {
  TeachLayer* teach = showOnScreen(12);
  ASSERT_FALSE(reachesControls(900, 600));

  // The player leaves the screen without doing the step.
  harness_->show(engine::Scene::create());
  EXPECT_EQ(teach->getParent(), nullptr) << "the old scene's end detached it";
  EXPECT_EQ(teach->getCurrTeachStep(), 12);

  // The next hook for the step shows it on its own screen.
  engine::Scene* next = engine::Scene::create();
  front_ = TouchRecorder::create(-1);
  back_ = TouchRecorder::create(0);
  next->addChild(front_);
  next->addChild(back_);
  teach->ExcuteStep();
  next->addChild(teach);
  harness_->show(next);
  EXPECT_EQ(teach->getParent(), next);
  EXPECT_FALSE(reachesControls(900, 600));
  EXPECT_TRUE(reachesControls(341, 202));
  EXPECT_GT(teach->getArrow()->getNumberOfRunningActions(), 0u);
}

TEST_F(TeachTest, MissingArtIsLoggedAndTheStepStillWorks) {
  std::vector<std::string> lines;
  engine::log::setSink([&](engine::LogLevel, const std::string&, const std::string& text) { lines.push_back(text); });
  engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("vorn0.plist");
  TeachLayer* teach = showOnScreen(22);
  engine::log::setSink({});
  auto logged = [&](const std::string& what) {
    for (const std::string& line : lines)
      if (line.find(what) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(logged("icon/arrow.png"));
  EXPECT_TRUE(logged("icon/help_tips.png"));
  EXPECT_TRUE(reachesControls(560, 60));
  EXPECT_FALSE(reachesControls(100, 500));
  teach->EndStep();
  EXPECT_EQ(teach->getCurrTeachStep(), 23);
}

TEST_F(TeachTest, TheTipsBoxShowsTheStepsTextInItsFixedLabel) {
  const TemplateGame* game = Game::getInstance();
  for (int step : {12, 71}) {
    SCOPED_TRACE(step);
    TeachLayer* teach = showOnScreen(step);
    std::string scripted;
    for (const UNewPlayerGuide& guide : game->playerGuides)
      if (guide.sn == step) scripted = guide.content;
    ASSERT_FALSE(scripted.empty());
    EXPECT_EQ(teach->getLabel()->getString(), scripted);
    const engine::Size box = teach->getTipsBox()->getPreferredSize();
    EXPECT_FLOAT_EQ(box.width, step == 71 ? 400 : 300);
    EXPECT_FLOAT_EQ(box.height, 200);
    EXPECT_FLOAT_EQ(teach->getLabel()->getDimensions().width, 256) << "not stretched with the box";
    EXPECT_FLOAT_EQ(teach->getLabel()->getDimensions().height, 32);
    EXPECT_FLOAT_EQ(teach->getLabel()->getPosition().x, box.width / 2);
    EXPECT_FLOAT_EQ(teach->getLabel()->getPosition().y, box.height / 2);
  }
}

}  // namespace

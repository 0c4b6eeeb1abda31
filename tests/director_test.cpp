// Director: scene hand-over order, the fade transition's timing, pause and
// stop of the main loop, and the fixed-height design resolution.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Transition.h"
#include "engine/base/Log.h"
#include "engine/input/TouchDelegate.h"
#include "engine/input/TouchRegistration.h"
#include "support/SceneHarness.h"

namespace {

// Drives a Director frame by frame through a harness and checks what scenes, schedules, touches
// and the view report afterwards. Scenes under test append each lifecycle callback to this shared
// journal, so comparing it with an expected list checks both the callbacks and their order. The
// tests clear it between phases to look at one hand-over at a time. The loop tests count ticks or
// sum frame times instead, and the last test compares view geometry.
std::vector<std::string> journal;

// The enter hooks and onExitTransitionDidStart call the base class first and then record; onExit
// and cleanup record first.
class RecordingScene : public engine::Scene {
 public:
  static RecordingScene* create(const std::string& name) {
    auto* s = new RecordingScene();
    s->init();
    s->setName(name);
    s->autorelease();
    return s;
  }
  void onEnter() override {
    Scene::onEnter();
    journal.push_back(getName() + " enter");
  }
  void onEnterTransitionDidFinish() override {
    Scene::onEnterTransitionDidFinish();
    journal.push_back(getName() + " ready");
  }
  void onExitTransitionDidStart() override {
    Scene::onExitTransitionDidStart();
    journal.push_back(getName() + " leaving");
  }
  void onExit() override {
    journal.push_back(getName() + " exit");
    Scene::onExit();
  }
  void cleanup() override {
    journal.push_back(getName() + " cleanup");
    Scene::cleanup();
  }
};

class DirectorTest : public ::testing::Test {
 protected:
  // The journal is a global that outlives each test, so leftovers from the previous one must go.
  void SetUp() override { journal.clear(); }
  SceneHarness harness;
};

TEST_F(DirectorTest, ReplaceExitsTheOldSceneBeforeTheNewOneEnters) {
  harness.show(RecordingScene::create("A"));
  EXPECT_EQ(journal, (std::vector<std::string>{"A enter", "A ready"}));
  journal.clear();
  harness.director().replaceScene(RecordingScene::create("B"));
  EXPECT_TRUE(journal.empty()) << "the hand-over waits for the next frame";
  harness.step();
  EXPECT_EQ(journal, (std::vector<std::string>{"A leaving", "A exit", "A cleanup", "B enter", "B ready"}));
  EXPECT_EQ(harness.director().getRunningScene()->getName(), "B");
}

TEST_F(DirectorTest, FadeShowsBothScenesThenHandsOverAfterItsDuration) {
  harness.show(RecordingScene::create("A"));
  journal.clear();
  auto* b = RecordingScene::create("B");
  harness.director().replaceScene(engine::TransitionFade::create(0.8f, b));
  harness.step();
  EXPECT_STREQ(harness.director().getRunningScene()->getClassName(), "TransitionFade");
  // Unlike a plain replace, B enters while A has not yet exited, because the fade needs both
  // scenes. A's exit and cleanup and B's "ready" wait for the end.
  EXPECT_EQ(journal, (std::vector<std::string>{"A leaving", "B enter"}));
  journal.clear();
  harness.stepSeconds(0.75f);
  EXPECT_TRUE(journal.empty());
  // 0.75 s was still short of the 0.8 s fade; this brings the total to about 0.85 s, past its end.
  harness.stepSeconds(0.1f);
  EXPECT_EQ(harness.director().getRunningScene(), b);
  EXPECT_EQ(journal, (std::vector<std::string>{"A exit", "A cleanup", "B ready"}));
  EXPECT_TRUE(b->isRunning());
}

struct Tapper : engine::TargetedTouchDelegate {
  int taps = 0;
  // Counts the touch, then returns true to claim it.
  bool onTouchBegan(engine::Touch*) override { return ++taps, true; }
};

TEST_F(DirectorTest, PauseStopsSchedulesButNotTouches) {
  auto* scene = RecordingScene::create("A");
  harness.show(scene);
  int ticks = 0;
  scene->schedule([&](float) { ++ticks; }, 0.1f, "tick");
  Tapper tapper;
  // Declared after the tapper, so it is destroyed first and the registration does not outlive the
  // delegate it was given.
  engine::TouchRegistration reg;
  reg.registerTargeted(harness.director().getTouchDispatcher(), &tapper, 0, true);

  harness.director().pause();
  harness.stepSeconds(1.0f);
  harness.tap(10, 10);
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(tapper.taps, 1);

  harness.director().resume();
  // One second less the uncounted frame holds nine full 0.1 s intervals; the tenth is just short.
  harness.stepSeconds(1.0f);
  // The first frame after resuming counts as no time at all.
  EXPECT_EQ(ticks, 9);
}

TEST_F(DirectorTest, StoppedLoopDoesNothingAndRestartsWithoutAJump) {
  auto* scene = RecordingScene::create("A");
  harness.show(scene);
  float total = 0;
  scene->schedule([&](float dt) { total += dt; }, "acc");
  harness.director().stopAnimation();
  const auto frames = harness.director().getTotalFrames();
  harness.step(30);
  EXPECT_EQ(harness.director().getTotalFrames(), frames);
  harness.director().startAnimation();
  // Had the 5 seconds been passed on, total would be 5 here; the following step must then add
  // exactly one ordinary frame.
  harness.director().mainLoop(5.0f);  // the time spent in the background
  EXPECT_FLOAT_EQ(total, 0.0f);
  harness.step();
  EXPECT_NEAR(total, SceneHarness::kStep, 1e-6);
}

// Wider than the design's 3:2: the design height spans the frame and more
// width shows. Narrower: the whole design fits, with bars above and below.
TEST_F(DirectorTest, TheViewFollowsTheWindowAspect) {
  // Scale is window pixels per design unit, and bar is the height of one bar in pixels. 1280x720
  // scales by 720/640 = 1.125 and shows about 1137.8 units of width. 800x600 is narrower than 3:2,
  // so it scales by 800/960, fills 533.3 pixels of height and leaves 33.3 above and below.
  const struct {
    float w, h, visibleW, scale, bar;
  } rows[] = {{960, 640, 960, 1, 0},
              {1280, 720, 1280.0f * 640 / 720, 720.0f / 640, 0},
              {2560, 1080, 2560.0f * 640 / 1080, 1080.0f / 640, 0},
              {800, 600, 960, 800.0f / 960, (600 - 640 * 800.0f / 960) / 2},
              {800, 800, 960, 800.0f / 960, (800 - 640 * 800.0f / 960) / 2},
              {2560, 1600, 1024, 2.5f, 0},
              {1024, 768, 960, 1024.0f / 960, (768 - 640 * 1024.0f / 960) / 2}};
  for (const auto& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.w << "x" << r.h);
    harness.director().setFrameSize(engine::Size(r.w, r.h));
    EXPECT_NEAR(harness.director().getVisibleSize().width, r.visibleW, 1e-3);
    EXPECT_FLOAT_EQ(harness.director().getVisibleSize().height, 640);
    EXPECT_FLOAT_EQ(harness.director().getContentScale(), r.scale);
    EXPECT_NEAR(harness.director().getViewFit().barHeight, r.bar, 1e-3);
    // The window's top-left corner of the design is the design's top-left.
    const engine::Vec2 corner = harness.director().convertToGL(engine::Vec2(0, r.bar));
    EXPECT_NEAR(corner.x, 0, 1e-3);
    EXPECT_NEAR(corner.y, 640, 1e-3);
  }
  harness.director().setFrameSize(engine::Size(1920, 1280));
  // Scale is 2 without bars, so the point lies 96 units from the left and 64 below the top. Window
  // y runs down and design y runs up, hence 640 - 64.
  const engine::Vec2 p = harness.director().convertToGL(engine::Vec2(192, 128));
  EXPECT_FLOAT_EQ(p.x, 96);
  EXPECT_FLOAT_EQ(p.y, 640 - 64);
}

}  // namespace

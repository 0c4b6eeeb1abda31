// The battle's standalone interface pieces: where the aiming marker aims, the
// hit-point bar's fill, the blade trail's points and ribbon, the stroke turn
// that rings the blade, the pause panel (freeze, knob, resume, quit), the
// combo display and the weapon slots' cool-down gears.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "common/SoundMgr.h"
#include "engine/app/Scene.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/ui/ActionManagerEx.h"
#include "engine/ui/GUIReader.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/UIHelper.h"
#include "engine/ui/UILayer.h"
#include "logic/ActionSprite.h"
#include "logic/Aiming.h"
#include "logic/BladeTrail.h"
#include "logic/ChargeProgress.h"
#include "logic/SlashStroke.h"
#include "logic/UI/ComboDisplay.h"
#include "logic/UI/Game.h"
#include "logic/UI/HitpointBar.h"
#include "logic/UI/PauseUILayer.h"
#include "logic/UI/WeaponCDAnimation.h"
#include "support/ScreenEnvironment.h"
#include "template/TemplateMgr.h"

namespace fs = std::filesystem;
using engine::Vec2;

namespace {

// Each test gets its own screen environment with the template, sound and game singletons created
// on top of it. The tests then build one interface piece at a time, put it in a scene when it
// needs frames, step the loop by hand through the harness and read the piece's state back. What
// depends on time shows only after a step, so most checks follow one. The singletons go before the
// environment on the way out, the reverse of how they came up.
class BattleHudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_ = std::make_unique<ScreenEnvironment>("wf-hud");
    ASSERT_TRUE(env_->ready());
    harness_ = &env_->harness();
    ASSERT_NE(TemplateMgr::getInstance(), nullptr);
    // Called for their effect alone: the instances are up before a test builds a panel, and the
    // returned pointers are not needed here.
    SoundMgr::getInstance();
    Game::getInstance();
  }
  void TearDown() override {
    // The singletons are released while the environment still stands; env_ goes last, and harness_
    // points into it.
    SoundMgr::purge();
    Game::gameRelease();
    TemplateMgr::release();
    env_.reset();
  }

  std::unique_ptr<ScreenEnvironment> env_;
  // Borrowed from env_, so good only between SetUp and the reset in TearDown.
  SceneHarness* harness_ = nullptr;
};

// A fighter whose hit points the test sets.
class Dummy : public ActionSprite {
 public:
  void knockout(Skill*) override {}
  engine::Vec2 getCastPosition() override { return getPosition(); }
  // The pool takes over the reference from new, so a test must give the dummy a parent or hold it
  // in a RefPtr if it is to outlive the next drain.
  static Dummy* create() {
    auto* d = new Dummy();
    d->autorelease();
    return d;
  }
};

// The first node of class `name` under `node`, depth first.
engine::Node* findClass(engine::Node* node, const std::string& name) {
  // A null node gives null, so a caller can pass a running scene that may be missing and fail on
  // its own check instead of crashing here.
  if (!node) return nullptr;
  if (name == node->getClassName()) return node;
  for (engine::Node* child : node->getChildren())
    if (engine::Node* hit = findClass(child, name)) return hit;
  return nullptr;
}

// Compares each axis by itself, and with EXPECT, so a wrong point is reported and the test goes
// on.
void expectNear(const Vec2& actual, const Vec2& expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

}  // namespace

// --- Aiming ---

TEST_F(BattleHudTest, MarkerAimsAtItsDrawnCentreUpAndLeftOfTheFinger) {
  // A 64 x 64 marker frame of the test's own, so the offset is the size's.
  auto* cache = engine::SpriteFrameCache::getInstance();
  // Held here because the next lines put another frame under the same name; the cache alone might
  // not keep the shipped one alive until it is put back.
  engine::RefPtr<engine::SpriteFrame> shipped(cache->getSpriteFrameByName(Aiming::kFrame));
  ASSERT_TRUE(shipped);
  cache->addSpriteFrame(engine::SpriteFrame::create(shipped->getTexture(), engine::Rect(0, 0, 64, 64)),
                        Aiming::kFrame);
  Aiming* aiming = Aiming::create();
  ASSERT_NE(aiming, nullptr);
  aiming->setPosition(Vec2(500, 300));
  // Half the 64-point frame to the left and half up: 500 - 32 = 468 and 300 + 32 = 332. The
  // marker's own position stays where the finger put it.
  expectNear(aiming->getAimPosition(), Vec2(468, 332));
  expectNear(aiming->getPosition(), Vec2(500, 300));
  // The ring is centred on the marker and starts empty.
  ASSERT_NE(aiming->getChargeProgress(), nullptr);
  expectNear(aiming->getChargeProgress()->getPosition(), Vec2(32, 32));
  EXPECT_EQ(aiming->getChargeProgress()->getPercentage(), 0.0f);
  EXPECT_EQ(aiming->getChargeProgress()->getRotation(), 180.0f);
  // The cache is shared, so the shipped frame goes back before the next marker is made; otherwise
  // that one would be 64 x 64 too.
  cache->addSpriteFrame(shipped.get(), Aiming::kFrame);

  // The shipped marker keeps the same rule at its own size.
  Aiming* real = Aiming::create();
  ASSERT_NE(real, nullptr);
  real->setPosition(Vec2(500, 300));
  const engine::Size size = real->getContentSize();
  // The offset is worked out from the content size, so new artwork for the marker does not break
  // this check.
  expectNear(real->getAimPosition(), Vec2(500 - size.width / 2, 300 + size.height / 2));
}

TEST_F(BattleHudTest, MarkerAndRingNeedTheirFrames) {
  auto* cache = engine::SpriteFrameCache::getInstance();
  engine::RefPtr<engine::SpriteFrame> ring(cache->getSpriteFrameByName(ChargeProgress::kFrame));
  // Only the ring's frame is taken away and the marker's own stays, yet create gives null: a
  // marker is not handed out without its ring. With the frame back, the same call works again.
  cache->removeSpriteFrameByName(ChargeProgress::kFrame);
  EXPECT_EQ(Aiming::create(), nullptr);
  cache->addSpriteFrame(ring.get(), ChargeProgress::kFrame);
  EXPECT_NE(Aiming::create(), nullptr);
}

// --- HitpointBar ---

TEST_F(BattleHudTest, BarFollowsItsOwnersHitPoints) {
  Dummy* owner = Dummy::create();
  owner->setMaxHitPoints(120);
  HitpointBar* bar = HitpointBar::create();
  ASSERT_NE(bar, nullptr);
  bar->setOwner(owner);
  owner->addChild(bar);  // as the battle hangs bars on their fighters
  auto* scene = engine::Scene::create();
  scene->addChild(owner);
  harness_->show(scene);
  EXPECT_EQ(bar->getProgress()->getPercentage(), 0.0f) << "no hit points yet";

  const struct {
    float hp, percent;
  } cases[] = {{120, 100}, {30, 25}, {0, 0}, {-5, 0}};
  for (const auto& c : cases) {
    // The percentage is hit points over maximum, so 30 of 120 gives 25. The -5 case checks that a
    // blow past zero still reads as empty. The bar picks the value up during the step, not in the
    // setter.
    owner->setHitPoints(c.hp);
    harness_->step();
    EXPECT_FLOAT_EQ(bar->getProgress()->getPercentage(), c.percent) << c.hp;
  }
  // Anchored at its right end, so a mirrored bar drains from the mirrored side.
  EXPECT_EQ(bar->getProgress()->getMidpoint(), Vec2(1, 0));
  // Only the width changes with the percentage; the height stays whole.
  EXPECT_EQ(bar->getProgress()->getBarChangeRate(), Vec2(1, 0));
  expectNear(bar->getProgress()->getPosition(), Vec2(16, 3));

  // An owner without a maximum shows an empty bar, not NaN.
  owner->setMaxHitPoints(0);
  harness_->step();
  EXPECT_EQ(bar->getProgress()->getPercentage(), 0.0f);
}

// --- BladeTrail geometry ---

TEST(BladeGeometry, FangleAndF1) {
  const float pi = 3.1415927f;
  // Left of the vertical axis the angle is the arctangent plus pi, so (-1, -1) gives 5 pi / 4
  // where atan2 would give -3 pi / 4. Straight left is -pi, and the zero vector gives 0 instead of
  // dividing by zero.
  const struct {
    Vec2 v;
    float angle;
  } angles[] = {{{0, 0}, 0},       {{0, 2}, pi / 2},      {{0, -2}, -pi / 2}, {{-3, 0}, -pi},
                {{1, 1}, pi / 4},  {{-1, 1}, 3 * pi / 4}, {{-1, -1}, 5 * pi / 4}, {{2, -2}, -pi / 4}};
  for (const auto& c : angles) EXPECT_NEAR(fangle(c.v), c.angle, 1e-5f) << c.v.x << "," << c.v.y;

  Vec2 a, b;
  // The two results lie 5 to either side of the second point, square to the line from the first.
  // The first result is on the left of someone walking that way, the other on the right.
  f1(Vec2(0, 0), Vec2(10, 0), 5, a, b);
  expectNear(a, Vec2(10, 5));
  expectNear(b, Vec2(10, -5));
  f1(Vec2(1, 1), Vec2(1, 11), 2, a, b);  // straight up: left and right of the head swap round
  expectNear(a, Vec2(-1, 11));
  expectNear(b, Vec2(3, 11));
}

TEST(BladeTrail, PushFillsLongMovesAndKeepsTheLimit) {
  engine::RefPtr<BladeTrail> trail(BladeTrail::bladeWithMaximumPoint(100));
  ASSERT_TRUE(trail);
  // Both buffers have their full size from the start, more than the two vertices a point that a
  // trail of 100 can use.
  EXPECT_EQ(trail->getVertices().size(), 205u);
  EXPECT_EQ(trail->getTexCoords().size(), 205u);
  trail->push(Vec2(0, 0));
  trail->push(Vec2(5, 0));  // closer than 10: taken as it is
  ASSERT_EQ(trail->getPath().size(), 2u);
  // 35 points on: 35 / 10 + 1 = 4 points, the newest the pushed one.
  trail->push(Vec2(40, 0));
  // The two old points plus four new ones. The gap of 35 is cut into four equal steps of 8.75, so
  // the path reads 40, 31.25, 22.5, 13.75 and then the old 5 and 0, newest first.
  ASSERT_EQ(trail->getPath().size(), 6u);
  const std::vector<float> xs{40, 31.25f, 22.5f, 13.75f, 5, 0};
  for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(trail->getPath()[i].x, xs[i], 1e-4f) << i;

  // Never more than the limit: the oldest go.
  trail->push(Vec2(2000, 0));
  // The gap of 1960 asks for 1960 / 10 + 1 = 197 points, more than the limit by itself, so the
  // earlier points are all pushed out while the newest stays in front.
  EXPECT_EQ(trail->getPath().size(), 100u);
  EXPECT_EQ(trail->getPath().front(), Vec2(2000, 0));

  // Points pushed while dimming are ignored.
  trail->dim(true);
  trail->push(Vec2(2005, 0));
  EXPECT_EQ(trail->getPath().front(), Vec2(2000, 0));
}

TEST(BladeTrail, RibbonNarrowsToItsTailAndDrawsTwoVerticesAPoint) {
  engine::RefPtr<BladeTrail> trail(BladeTrail::bladeWithMaximumPoint(100));
  trail->push(Vec2(0, 0));
  // Steps of 8 stay under the filling distance of 10, so the path holds just the points pushed
  // here and the vertices can be worked out by hand.
  trail->push(Vec2(8, 0));
  EXPECT_EQ(trail->stripVertexCount(), 0u) << "two points draw nothing";
  trail->push(Vec2(16, 0));
  // Three points: head, two sides of the next point, the tail.
  ASSERT_EQ(trail->stripVertexCount(), 4u);
  const auto& v = trail->getVertices();
  const auto& t = trail->getTexCoords();
  expectNear(v[0], Vec2(16, 0));
  // The head looks back along the trail, so its left side is below.
  expectNear(v[1], Vec2(8, -5));
  expectNear(v[2], Vec2(8, 5));
  expectNear(v[3], Vec2(0, 0));
  // The first coordinate runs along the ribbon from the head. The second is 1 on one side and 0 on
  // the other, and 0.5 at the head and the tail, where the two sides meet.
  expectNear(t[0], Vec2(0, 0.5f));
  expectNear(t[1], Vec2(0.25f, 1));
  expectNear(t[2], Vec2(0.25f, 0));
  expectNear(t[3], Vec2(0.75f, 0.5f));

  trail->push(Vec2(24, 0));  // four points: w = 5, then 5 - 5/4
  // Head and tail take one vertex each and the points between take two: 2 * 4 - 2 = 6.
  ASSERT_EQ(trail->stripVertexCount(), 6u);
  // The path is now 24, 16, 8, 0. The point at 16 has the full half width of 5, and the one at 8,
  // nearer the tail, has 5 - 1.25 = 3.75.
  expectNear(trail->getVertices()[3], Vec2(8, -3.75f));
  expectNear(trail->getVertices()[4], Vec2(8, 3.75f));
  expectNear(trail->getTexCoords()[3], Vec2(0.5f, 1));
}

TEST_F(BattleHudTest, DimmedTrailShrinksEveryFrameUntilItIsFreeAgain) {
  auto* scene = engine::Scene::create();
  engine::RefPtr<BladeTrail> trail(BladeTrail::bladeWithMaximumPoint(100));  // the layer's blades array
  scene->addChild(trail.get());
  harness_->show(scene);
  // Points at 0, 8, 16, 24, 32 and 40: six in all, with no gap long enough to be filled in.
  for (int x = 0; x <= 40; x += 8) trail->push(Vec2(static_cast<float>(x), 0));
  ASSERT_EQ(trail->getPath().size(), 6u);
  harness_->step(3);
  EXPECT_EQ(trail->getPath().size(), 6u) << "not dimmed: the trail stays";
  trail->dim(true);
  harness_->step();
  EXPECT_EQ(trail->getPath().size(), 5u);
  // One point goes each frame: six, five, then three after these two steps.
  harness_->step(2);
  EXPECT_EQ(trail->getPath().size(), 3u);
  // This one step takes the trail from three points to none, since the two that would remain draw
  // no ribbon.
  harness_->step();
  EXPECT_TRUE(trail->getPath().empty()) << "at two points it clears";
  EXPECT_FALSE(trail->isDimming()) << "and takes points again";
  trail->push(Vec2(1, 1));
  EXPECT_EQ(trail->getPath().size(), 1u);

  // A finished trail leaves its parent once empty.
  trail->push(Vec2(9, 1));
  trail->push(Vec2(17, 1));
  trail->finish();
  trail->dim(true);
  // The trail holds three points again, so a single dimmed frame empties it and, being finished,
  // it leaves the scene. The RefPtr keeps it alive for the question that follows.
  harness_->step();
  EXPECT_EQ(trail->getParent(), nullptr);
}

// --- Stroke turns ---

TEST(SlashStroke, AngleBetweenTheTwoLegs) {
  // The result is how far the stroke turns at the middle point, not the angle inside the corner:
  // straight on is 0 and straight back is 180.
  EXPECT_NEAR(SlashStroke::calcDegrees(Vec2(0, 0), Vec2(10, 0), Vec2(20, 0)), 0.0f, 1e-3f);
  EXPECT_NEAR(SlashStroke::calcDegrees(Vec2(0, 0), Vec2(10, 0), Vec2(10, 10)), 90.0f, 1e-3f);
  EXPECT_NEAR(SlashStroke::calcDegrees(Vec2(0, 0), Vec2(10, 0), Vec2(0, 0)), 180.0f, 1e-3f);
  // The first two points are the same, so the first leg has no direction; the answer is 0 and not
  // NaN.
  EXPECT_EQ(SlashStroke::calcDegrees(Vec2(3, 3), Vec2(3, 3), Vec2(9, 9)), 0.0f) << "an empty leg";
}

TEST(SlashStroke, StraightStrokeNeverTurnsAndAVTurnsOnce) {
  SlashStroke straight;
  int turns = 0;
  // add tells whether this point completes a turn, so the sum over a stroke is its number of
  // corners.
  for (int i = 0; i <= 40; ++i) turns += straight.add(Vec2(100.0f + 8.0f * static_cast<float>(i), 200.0f + 3.0f * static_cast<float>(i)));
  EXPECT_EQ(turns, 0);

  // Down to the right, then up to the right: one corner.
  SlashStroke v;
  turns = 0;
  for (int i = 0; i <= 20; ++i) turns += v.add(Vec2(100.0f + 6.0f * static_cast<float>(i), 400.0f - 12.0f * static_cast<float>(i)));
  EXPECT_EQ(turns, 0) << "the first leg alone is straight";
  // Starts at 1 because the corner itself, (220, 160), ended the first leg. The direction goes
  // from (6, -12) to (6, 12), a turn of about 127 degrees, and it must ring once although many
  // points follow the corner.
  for (int i = 1; i <= 20; ++i) turns += v.add(Vec2(220.0f + 6.0f * static_cast<float>(i), 160.0f + 12.0f * static_cast<float>(i)));
  EXPECT_EQ(turns, 1);

  // Short wiggles inside 20 points never count.
  SlashStroke wiggle;
  turns = 0;
  // The finger jumps between x = 300 and x = 308, so each step is a full reversal, but only 8
  // points long.
  for (int i = 0; i < 30; ++i) turns += wiggle.add(Vec2(300.0f + static_cast<float>((i % 2) * 8), 300.0f));
  EXPECT_EQ(turns, 0);
}

// --- PauseUILayer ---

TEST_F(BattleHudTest, PauseFreezesTheBattleAtOnceAndResumeBringsItBack) {
  auto* scene = engine::Scene::create();
  auto* battle = engine::Node::create();
  int ticks = 0;
  // Counts the frames the battle node really gets, which shows whether it is frozen.
  battle->schedule([&](float) { ++ticks; }, "tick");
  auto* heldByTutorial = engine::Node::create();  // paused before: stays paused
  scene->addChild(battle);
  scene->addChild(heldByTutorial);
  auto* ui = engine::Layer::create();
  scene->addChild(ui, 5);
  harness_->show(scene);
  // Paused before the panel exists, so resuming has to tell the nodes the panel froze from those
  // that were already still.
  heldByTutorial->pause();
  harness_->step();
  const int before = ticks;

  // Resuming takes the panel off its parent; the RefPtr keeps it alive so that its parent can
  // still be asked for afterwards.
  engine::RefPtr<PauseUILayer> pause(PauseUILayer::create());
  ASSERT_TRUE(pause);
  ui->addChild(pause.get());
  harness_->step(10);
  EXPECT_EQ(ticks, before) << "the battle stops at the tap";
  EXPECT_FALSE(harness_->director().isPaused()) << "the panel still slides in";
  // Long enough for the slide to end. Until then the loop must run, or the panel would never
  // arrive.
  harness_->stepSeconds(0.6f);
  EXPECT_TRUE(harness_->director().isPaused()) << "then the whole loop pauses";

  // Resume (the button's ended event).
  pause->rePlayCallback(nullptr, 2);
  EXPECT_FALSE(harness_->director().isPaused());
  EXPECT_EQ(pause->getParent(), nullptr);
  harness_->step(2);
  EXPECT_GT(ticks, before);
  // Resume wakes only what the panel itself stopped; waking every node would set this one going
  // too.
  EXPECT_TRUE(heldByTutorial->isPaused());
}

TEST_F(BattleHudTest, ResumeGivesTheSlowMotionBack) {
  auto* scene = engine::Scene::create();
  harness_->show(scene);
  engine::Scheduler& scheduler = harness_->director().getScheduler();
  scheduler.setTimeScale(0.25f);
  engine::RefPtr<PauseUILayer> pause(PauseUILayer::create());
  scene->addChild(pause.get());
  harness_->stepSeconds(0.6f);
  pause->rePlayCallback(nullptr, 2);
  // The scale found when the panel opened comes back, not plain 1, so pausing does not cut a slow
  // motion short.
  EXPECT_EQ(scheduler.getTimeScale(), 0.25f);
}

TEST_F(BattleHudTest, ThePanelDarkensTheBattleBehindIt) {
  auto* scene = engine::Scene::create();
  scene->addChild(engine::LayerColor::create(engine::Color4B(250, 250, 250, 255)));
  auto* ui = engine::Layer::create();
  scene->addChild(ui, 5);
  harness_->show(scene);
  ui->addChild(PauseUILayer::create());
  harness_->stepSeconds(0.6f);
  env_->renderer().drawScene(scene);
  // Pixels are read in the render target's coordinates, so the design point has to be converted
  // first.
  const Vec2 corner = env_->renderer().designToTarget(Vec2(40, 40));  // outside the frame
  const engine::Color4B c = env_->renderer().readPixel(static_cast<int>(corner.x), static_cast<int>(corner.y));
  // The background is 250, so below 200 means the mask darkens it and above 40 means the mask is
  // not opaque.
  EXPECT_LT(c.r, 200) << "the mask lies over the battle";
  EXPECT_GT(c.r, 40) << "which still shows through";
}

TEST_F(BattleHudTest, ResumeBeforeTheSlideEndsLeavesNothingPaused) {
  auto* scene = engine::Scene::create();
  harness_->show(scene);
  // The RefPtr outlives the panel's removal, so it is leaving the scene, not being destroyed, that
  // has to stop the pending pause.
  engine::RefPtr<PauseUILayer> pause(PauseUILayer::create());
  scene->addChild(pause.get());
  harness_->stepSeconds(0.2f);
  pause->rePlayCallback(nullptr, 2);
  // Runs well past the moment the slide would have ended, when a pause left pending would have
  // struck.
  harness_->stepSeconds(1.0f);
  EXPECT_FALSE(harness_->director().isPaused()) << "the pending pause died with the panel";
}

TEST_F(BattleHudTest, SoundSwitchStartsFromTheStoredVolumeAndSetsBoth) {
  const auto knob = [](PauseUILayer* p) { return p->getInnerLayer()->getWidgetByName("img_ok")->getPosition(); };
  // Set before create, because the panel places its knob from the stored volume as it is built.
  // The knob's two places are x = 230 for off and x = 10 for on.
  SoundMgr::getInstance()->setBackgroundMusicVolume(0.0f);
  PauseUILayer* pause = PauseUILayer::create();
  ASSERT_NE(pause, nullptr);
  EXPECT_EQ(knob(pause), Vec2(230, 12));
  pause->soundOnCallback(nullptr, 2);
  EXPECT_EQ(knob(pause), Vec2(10, 12));
  EXPECT_EQ(SoundMgr::getInstance()->getBackgroundMusicVolume(), 1.0f);
  EXPECT_EQ(SoundMgr::getInstance()->getEffectsVolume(), 1.0f);
  pause->soundOffCallback(nullptr, 2);
  EXPECT_EQ(knob(pause), Vec2(230, 12));
  EXPECT_EQ(SoundMgr::getInstance()->getEffectsVolume(), 0.0f);
  // Only event 2, the ended touch, acts. Had this one counted, the volume would be back at 1.
  pause->soundOnCallback(nullptr, 1);  // moved: nothing
  EXPECT_EQ(SoundMgr::getInstance()->getEffectsVolume(), 0.0f);
}

TEST_F(BattleHudTest, QuitGoesToTheMapAtFullSpeed) {
  auto* scene = engine::Scene::create();
  harness_->show(scene);
  harness_->director().getScheduler().setTimeScale(0.01f);  // the victory's slow motion
  engine::RefPtr<PauseUILayer> pause(PauseUILayer::create());
  scene->addChild(pause.get());
  // At a scale of 0.01 these 0.6 seconds would be worth only 0.006 to a scaled action, so the
  // panel arrives in time only if it slides outside the slow motion.
  harness_->stepSeconds(0.6f);
  ASSERT_TRUE(harness_->director().isPaused()) << "the panel slides in real time";
  pause->reEndCallback(nullptr, 2);
  EXPECT_FALSE(harness_->director().isPaused());
  // Unlike resume, quitting does not give the old scale back: the map would otherwise run at a
  // hundredth of its speed.
  EXPECT_EQ(harness_->director().getScheduler().getTimeScale(), 1.0f);
  // Leaves time for the change of scene before the map's layer is looked for.
  harness_->stepSeconds(1.0f);
  EXPECT_NE(findClass(harness_->director().getRunningScene(), "BigMapUILayer"), nullptr);
}

// --- Combo display ---

TEST_F(BattleHudTest, ComboSequenceShowsBurstPopsNumbersAndClearsOnABreak) {
  ASSERT_TRUE(engine::ArmatureDataManager::getInstance()->addArmatureFileInfo("ui/battle_ui/combo111.ExportJson"));
  auto* root = engine::ui::GUIReader::widgetFromJsonFile("ui/battle_ui/battle_ui.ExportJson");
  ASSERT_NE(root, nullptr);
  auto* layer = engine::ui::UILayer::create();
  layer->addWidget(root);
  auto* scene = engine::Scene::create();
  scene->addChild(layer);
  harness_->show(scene);
  engine::ui::Widget* anchor = engine::ui::UIHelper::seekWidgetByName(root, "img_combo");
  ASSERT_NE(anchor, nullptr);
  ComboDisplay combo(anchor);
  // The display adds its nodes beside the anchor, under the same parent. The popping copy has the
  // same name as the number, so a count of 1 means that exactly one of the two is visible: no
  // doubled digits and no gap.
  const auto numbersOnScreen = [&] {
    int n = 0;
    for (engine::Node* child : anchor->getParent()->getChildren())
      if (child->getName() == "lab_combo" && child->isVisible()) ++n;
    return n;
  };

  combo.update(0);
  EXPECT_EQ(combo.getArmature(), nullptr);
  combo.update(1);
  ASSERT_NE(combo.getArmature(), nullptr) << "a new combo shows the burst";
  ASSERT_NE(combo.getNumber(), nullptr);
  EXPECT_EQ(combo.getArmature()->getPosition(), anchor->getPosition() + Vec2(0, -50));
  EXPECT_EQ(combo.getNumber()->getPosition(), anchor->getPosition() + Vec2(150, -10));
  EXPECT_EQ(dynamic_cast<engine::ui::TextAtlas*>(combo.getNumber())->getStringValue(), "1");
  // Kept to compare by address: a rising count must go on with this burst, not start another.
  engine::Node* burst = combo.getArmature();

  combo.update(2);
  EXPECT_EQ(combo.getArmature(), burst) << "the same burst";
  EXPECT_FALSE(combo.getNumber()->isVisible()) << "a copy pops in its place";
  EXPECT_EQ(numbersOnScreen(), 1);
  // Longer than the pop lasts, so the copy is gone and the real number is back.
  harness_->stepSeconds(0.4f);
  EXPECT_TRUE(combo.getNumber()->isVisible()) << "and goes when it has popped";
  EXPECT_EQ(numbersOnScreen(), 1);
  combo.update(3);
  combo.update(3);  // the same count again: nothing new
  harness_->stepSeconds(0.4f);
  EXPECT_EQ(dynamic_cast<engine::ui::TextAtlas*>(combo.getNumber())->getStringValue(), "3");
  EXPECT_EQ(numbersOnScreen(), 1);

  combo.update(0);
  EXPECT_EQ(combo.getArmature(), nullptr);
  EXPECT_EQ(combo.getNumber(), nullptr);
  EXPECT_EQ(numbersOnScreen(), 0);
  combo.update(1);
  EXPECT_NE(combo.getArmature(), nullptr) << "the next combo shows again";
  combo.update(0);
  // A break must also forget the last count. Otherwise this 1 would look like the same count
  // again, which changes nothing, and the new combo would stay hidden.
  combo.update(1);
  EXPECT_NE(combo.getArmature(), nullptr) << "even when it starts at the count the last one ended on";
}

// --- Weapon cool-down gears ---

TEST_F(BattleHudTest, CoolDownGearsBlinkForLongCoolDownsAndStayForOverheat) {
  ASSERT_TRUE(engine::ArmatureDataManager::getInstance()->addArmatureFileInfo("armature/moxing/chilun.ExportJson"));
  auto* scene = engine::Scene::create();
  WeaponCDAnimation* gears = WeaponCDAnimation::create();
  ASSERT_NE(gears, nullptr);
  scene->addChild(gears);
  harness_->show(scene);
  // The bar is never added to the scene, so this RefPtr is what keeps it alive through the test.
  engine::RefPtr<engine::ProgressTimer> heatBar(
      engine::ProgressTimer::create(engine::Sprite::createWithSpriteFrameName("icon/overheat.png")));
  engine::ProgressTimer* heat = heatBar.get();

  // Over `frames` frames: how many show the gears solid, and how often they
  // come back after fading.
  const auto run = [&](WeaponCDAnimation::SlotState state, int frames) {
    int solid = 0, returns = 0;
    bool faded = false;
    for (int i = 0; i < frames; ++i) {
      // The slot's state is handed over before every frame, as followSlot works from the state it
      // is given on each call.
      WeaponCDAnimation::followSlot(*gears, heat, state);
      harness_->step();
      // Shown is not enough: while blinking the gears can be shown and nearly transparent, so only
      // an opacity above 200 counts as solid.
      const bool isSolid = gears->getIsShown() && gears->getOpacity() > 200;
      // Counts the first solid frame after a gap, so a stretch of solid frames adds one however
      // long it is.
      if (isSolid && faded) ++returns;
      faded = !isSolid;
      solid += isSolid;
    }
    return std::pair{solid, returns};
  };
  WeaponCDAnimation::SlotState cooling;
  cooling.inCD = true;
  cooling.coolDown = 1000;
  // At least four returns within 60 frames, and more than ten frames that are not solid, rule out
  // gears that simply stay on.
  const auto [solid, returns] = run(cooling, 60);
  EXPECT_GT(returns, 3) << "blinks: shown, faded, shown again";
  EXPECT_LT(solid, 50);
  WeaponCDAnimation::SlotState idle;
  idle.coolDown = 1000;
  // The same long cool-down but no longer cooling: the length alone must not keep the gears up.
  run(idle, 10);
  EXPECT_FALSE(gears->getIsShown()) << "gone once the cool-down ends";

  // A short cool-down never shows them.
  WeaponCDAnimation::SlotState quick;
  quick.inCD = true;
  quick.coolDown = 300;
  EXPECT_EQ(run(quick, 30).first, 0);

  // Overheated: shown (the bar emptied) and kept while forced to cool.
  heat->setPercentage(90);
  WeaponCDAnimation::SlotState hot;
  hot.inForceCD = true;
  hot.coolDown = 300;
  hot.overheatProtect = true;
  hot.overheatPercent = 100;
  // Called without a step: the gears appear and the bar empties in the call itself. The bar goes
  // to 0 although the heat given is 100, and the 90 set before makes that change visible.
  WeaponCDAnimation::followSlot(*gears, heat, hot);
  EXPECT_TRUE(gears->getIsShown());
  EXPECT_EQ(heat->getPercentage(), 0.0f);
  // The cool-down is 300, too short to show gears in the case above, so here it is the forced
  // cooling that brings them out, and they do not blink.
  EXPECT_EQ(run(hot, 30).first, 30) << "solid all the time";
  // Cooled down: the bar follows the heat again.
  WeaponCDAnimation::SlotState warm;
  warm.coolDown = 300;
  warm.overheatProtect = true;
  warm.overheatPercent = 40;
  run(warm, 10);
  EXPECT_FALSE(gears->getIsShown());
  // With the forced cooling over, the heat of 40 goes to the bar unchanged, as a percentage.
  EXPECT_FLOAT_EQ(heat->getPercentage(), 40.0f);
}

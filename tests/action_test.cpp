// Actions: exact end states and timings, the dialog animations' numbers, eases,
// repeats, tags, pausing with the node, removal from inside a callback, and a
// game-defined interval action.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/action/Easing.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Random.h"
#include "engine/scene/Node.h"
#include "engine/scheduler/Scheduler.h"

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60.0f;

// A running root on the test's own scheduler and action manager.
class ActionTest : public ::testing::Test {
 protected:
  // scheduler and actions are declared above the two saved pointers, so they are fully built when
  // they become the defaults. pool is built before this body runs, ready for the root's creation.
  ActionTest()
      : previousScheduler_(setDefaultScheduler(&scheduler)), previousActions_(setDefaultActionManager(&actions)) {
    root = Node::create();
    // Entering the root makes it running, so a child added later enters at once and its actions
    // advance.
    root->onEnter();
  }
  // The nodes and the pool are let go while the test's scheduler and manager are still the
  // defaults; the former defaults return last, before the members they replace are destroyed.
  ~ActionTest() override {
    root->onExit();
    root.reset();
    pool.clear();
    setDefaultActionManager(previousActions_);
    setDefaultScheduler(previousScheduler_);
  }
  // A larger dt simulates a slow machine; the scheduler's time scale applies on top.
  void frames(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) scheduler.update(dt);
  }
  // The returned pointer is not owned by the caller: the pool and the root hold the node, so it
  // dies once it is removed from the root and the pool is cleared.
  Node* addNode() {
    Node* node = Node::create();
    root->addChild(node);
    return node;
  }

  Scheduler scheduler;
  // Declared after scheduler because it is constructed on it, and therefore destroyed before it.
  ActionManager actions{scheduler};

 private:
  Scheduler* previousScheduler_;
  ActionManager* previousActions_;

 protected:
  AutoreleasePool pool;
  RefPtr<Node> root;
};

// Every case starts on a node at (3.7, 1.1), scale 1, rotation 170, opacity 255.
struct EndState {
  const char* name;
  std::function<Action*()> make;
  // The duration times 60, so 0.25 s gives 15; an instant or zero-length action still needs 1.
  int framesToFinish;  // at 60 frames a second
  std::function<void(const Node*)> check;
};

// googletest finds this overload by argument lookup and prints the case name instead of the raw
// bytes.
void PrintTo(const EndState& c, std::ostream* os) { *os << c.name; }

// Neither coordinate is exact in binary, so a relative move that gathered rounding errors frame by
// frame would be likely to fail the exact comparisons.
const Vec2 kStart{3.7f, 1.1f};

class EndStates : public ActionTest, public ::testing::WithParamInterface<EndState> {};

TEST_P(EndStates, AreExactAndReachedOnTime) {
  const EndState& c = GetParam();
  Node* node = addNode();
  node->setPosition(kStart);
  // From 170 to -170 the short way is 20 degrees through 180, and the result must read -170, not
  // 190. RotateBy 720 must read 890, so the angle is not wrapped.
  node->setRotation(170);
  node->runAction(c.make());
  // Stops one frame short to prove the action is still running. For a one-frame case this runs no
  // frames, and the action counts as running before its first step.
  frames(c.framesToFinish - 1);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << c.name << ": finished early";
  frames(1);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << c.name << ": not finished on time";
  c.check(node);
}

// End values are compared exactly, except for Repeat, whose three successive additions may each
// round and are held to float tolerance.
INSTANTIATE_TEST_SUITE_P(
    Action, EndStates,
    ::testing::Values(
        EndState{"MoveTo", [] { return MoveTo::create(0.5f, {100, -40}); }, 30,
                 [](const Node* n) { EXPECT_EQ(n->getPosition(), Vec2(100, -40)); }},
        EndState{"MoveBy", [] { return MoveBy::create(0.25f, {7.3f, 2.1f}); }, 15,
                 [](const Node* n) { EXPECT_EQ(n->getPosition(), kStart + Vec2(7.3f, 2.1f)); }},
        EndState{"elastic MoveTo", [] { return EaseElasticOut::create(MoveTo::create(1.0f, {480, 320})); }, 60,
                 [](const Node* n) { EXPECT_EQ(n->getPosition(), Vec2(480, 320)); }},
        EndState{"back-eased MoveBy", [] { return EaseBackIn::create(MoveBy::create(0.5f, {10, 0})); }, 30,
                 [](const Node* n) { EXPECT_EQ(n->getPosition(), kStart + Vec2(10, 0)); }},
        EndState{"ScaleTo", [] { return ScaleTo::create(0.1f, 0.9f); }, 6,
                 [](const Node* n) { EXPECT_EQ(n->getScale(), 0.9f); }},
        EndState{"ScaleBy and back", [] {
                   // Twelve frames out and twelve back. The factors 2 and 4 and their inverses are
                   // exact in binary, so a scale of exactly 1 can be demanded.
                   auto* grow = ScaleBy::create(0.2f, 2.0f, 4.0f);
                   return Sequence::create(grow, grow->reverse());
                 }, 24,
                 [](const Node* n) {
                   EXPECT_EQ(n->getScaleX(), 1.0f);
                   EXPECT_EQ(n->getScaleY(), 1.0f);
                 }},
        EndState{"RotateTo the short way", [] { return RotateTo::create(0.5f, -170); }, 30,
                 [](const Node* n) { EXPECT_EQ(n->getRotation(), -170); }},
        EndState{"RotateBy", [] { return RotateBy::create(0.5f, 720); }, 30,
                 [](const Node* n) { EXPECT_EQ(n->getRotation(), 890); }},
        EndState{"FadeOut then its reverse", [] {
                   auto* out = FadeOut::create(0.1f);
                   return Sequence::create(out, out->reverse());
                 }, 12,
                 [](const Node* n) { EXPECT_EQ(n->getOpacity(), 255); }},
        EndState{"FadeTo", [] { return FadeTo::create(0.2f, 77); }, 12,
                 [](const Node* n) { EXPECT_EQ(n->getOpacity(), 77); }},
        EndState{"TintTo", [] { return TintTo::create(0.2f, 10, 20, 30); }, 12,
                 [](const Node* n) { EXPECT_EQ(n->getColor(), Color3B(10, 20, 30)); }},
        EndState{"Spawn ends each part on its own time", [] {
                   // The fade is over after 15 of the 30 frames and must hold 100 while the move
                   // goes on.
                   return Spawn::create(MoveBy::create(0.5f, {0, 5}), FadeTo::create(0.25f, 100));
                 }, 30,
                 [](const Node* n) {
                   EXPECT_EQ(n->getPosition(), kStart + Vec2(0, 5));
                   EXPECT_EQ(n->getOpacity(), 100);
                 }},
        EndState{"DelayTime then Hide", [] { return Sequence::create(DelayTime::create(0.5f), Hide::create()); }, 30,
                 [](const Node* n) { EXPECT_FALSE(n->isVisible()); }},
        EndState{"Blink restores visibility", [] { return Blink::create(0.5f, 3); }, 30,
                 [](const Node* n) { EXPECT_TRUE(n->isVisible()); }},
        EndState{"Repeat", [] { return Repeat::create(MoveBy::create(0.1f, {1, 0}), 3); }, 18,
                 [](const Node* n) { EXPECT_FLOAT_EQ(n->getPositionX(), kStart.x + 3); }},
        EndState{"Speed doubles", [] { return Speed::create(MoveBy::create(1.0f, {10, 0}), 2.0f); }, 30,
                 [](const Node* n) { EXPECT_EQ(n->getPosition(), kStart + Vec2(10, 0)); }},
        EndState{"zero duration completes on the first step", [] { return MoveTo::create(0.0f, {9, 9}); }, 1,
                 [](const Node* n) { EXPECT_EQ(n->getPosition(), Vec2(9, 9)); }},
        EndState{"Place and a nested Sequence", [] {
                   // Place takes no time, and the moves must start from where it put the node: (1,
                   // 2) becomes (2, 2) after 6 frames and (2, 3) after 12.
                   return Sequence::create(Place::create({1, 2}),
                                           Sequence::create(MoveBy::create(0.1f, {1, 0}), MoveBy::create(0.1f, {0, 1})));
                 }, 12,
                 [](const Node* n) { EXPECT_EQ(n->getPosition(), Vec2(2, 3)); }}));

// The dialog exit: dip 50 in 0.2 s, fly up 400 in 0.2 s, then the layer goes.
TEST_F(ActionTest, DialogExitDipsFliesUpAndRemovesTheLayerAt0_4s) {
  Node* layer = addNode();
  Node* panel = Node::create();
  layer->addChild(panel);
  panel->setPosition(480, 320);
  Node* mask = Node::create();
  layer->addChild(mask);
  mask->setOpacity(150);
  // The callback removes the layer that contains the very node whose sequence is being stepped.
  panel->runAction(Sequence::create(MoveBy::create(0.2f, {0, -50}), MoveBy::create(0.2f, {0, 400}),
                                    CallFunc::create([layer] { layer->removeFromParent(); })));
  mask->runAction(FadeTo::create(0.1f, 0));

  frames(6);
  EXPECT_EQ(mask->getOpacity(), 0);
  frames(6);  // 0.2 s
  EXPECT_NEAR(panel->getPositionY(), 270, 1e-3);
  // 23 frames have now run, one short of the removal.
  frames(11);  // 0.383 s
  EXPECT_EQ(layer->getParent(), root.get());
  // Keeps the panel readable after its layer has gone.
  RefPtr<Node> keepPanel(panel);
  frames(1);  // 0.4 s
  EXPECT_EQ(root->getChildrenCount(), 0u);
  // 320 - 50 + 400 = 670: the last move must reach its exact end before the callback runs in the
  // same frame.
  EXPECT_EQ(keepPanel->getPosition(), Vec2(480, 670));  // 350 up, exactly
  EXPECT_EQ(keepPanel->getNumberOfRunningActions(), 0u);
}

// The dialog entry: drop 320 with an elastic ease over 1 s; the mask fades to 20 then 150.
TEST_F(ActionTest, DialogEntryWobblesIntoPlaceAndTheMaskFadesIn) {
  Node* panel = addNode();
  Node* mask = addNode();
  const Vec2 p(480, 320);
  // Starts at y 640, so an ease value above 1 carries the panel below its place: 1.1 would put it
  // at 640 - 352 = 288.
  panel->setPosition(p + Vec2(0, 320));
  panel->runAction(EaseElasticOut::create(MoveTo::create(1.0f, p)));
  mask->setOpacity(0);
  mask->runAction(Sequence::create(FadeTo::create(0.2f, 20), FadeTo::create(0.2f, 150)));
  float lowest = panel->getPositionY();
  for (int frame = 1; frame <= 60; ++frame) {
    frames(1);
    // The wobble is over by the last frame, so the lowest point has to be tracked along the way.
    lowest = std::min(lowest, panel->getPositionY());
    if (frame == 12) {
      EXPECT_EQ(mask->getOpacity(), 20);
    }
    if (frame == 24) {
      EXPECT_EQ(mask->getOpacity(), 150);
    }
  }
  EXPECT_LT(lowest, p.y - 10);  // it wobbles past its place
  EXPECT_EQ(panel->getPosition(), p);
  EXPECT_EQ(panel->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, TimeScaleSlowsActions) {
  Node* node = addNode();
  scheduler.setTimeScale(0.5f);
  node->runAction(MoveTo::create(0.5f, {10, 0}));
  // At half speed 0.5 s takes 60 frames; after 59 the node is near 9.83.
  frames(59);
  EXPECT_LT(node->getPositionX(), 10);
  frames(1);
  EXPECT_EQ(node->getPositionX(), 10);
}

struct EaseCase {
  const char* name;
  // Wraps the given inner action in the ease under test.
  std::function<ActionEase*(ActionInterval*)> make;
};

void PrintTo(const EaseCase& c, std::ostream* os) { *os << c.name; }

class EaseEndpoints : public ActionTest, public ::testing::WithParamInterface<EaseCase> {};

TEST_P(EaseEndpoints, StartAtZeroEndAtOneAndHitTheTargetExactly) {
  const EaseCase& c = GetParam();
  Node* node = addNode();
  ActionEase* ease = c.make(MoveTo::create(0.5f, {250, 0}));
  // The curve is sampled just inside its ends, not at 0 and 1, so a special case for the exact
  // ends cannot hide a jump. 1 - 1e-7 is still distinct from 1 as a float.
  EXPECT_NEAR(ease->ease(1e-7f), 0.0f, 1e-3) << c.name;
  EXPECT_NEAR(ease->ease(1.0f - 1e-7f), 1.0f, 1e-3) << c.name;
  node->runAction(ease);
  // 0.5 s in full; the last step must land on 250 itself, with no remainder left by the curve.
  frames(30);
  EXPECT_EQ(node->getPositionX(), 250) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Action, EaseEndpoints,
    ::testing::Values(EaseCase{"EaseIn", [](ActionInterval* a) { return EaseIn::create(a, 2.0f); }},
                      EaseCase{"EaseOut", [](ActionInterval* a) { return EaseOut::create(a, 2.0f); }},
                      EaseCase{"EaseInOut", [](ActionInterval* a) { return EaseInOut::create(a, 3.0f); }},
                      EaseCase{"EaseSineIn", [](ActionInterval* a) { return EaseSineIn::create(a); }},
                      EaseCase{"EaseSineOut", [](ActionInterval* a) { return EaseSineOut::create(a); }},
                      EaseCase{"EaseSineInOut", [](ActionInterval* a) { return EaseSineInOut::create(a); }},
                      EaseCase{"EaseExponentialIn", [](ActionInterval* a) { return EaseExponentialIn::create(a); }},
                      EaseCase{"EaseExponentialOut", [](ActionInterval* a) { return EaseExponentialOut::create(a); }},
                      EaseCase{"EaseBackIn", [](ActionInterval* a) { return EaseBackIn::create(a); }},
                      EaseCase{"EaseBackOut", [](ActionInterval* a) { return EaseBackOut::create(a); }},
                      EaseCase{"EaseBounceOut", [](ActionInterval* a) { return EaseBounceOut::create(a); }},
                      EaseCase{"EaseElasticIn", [](ActionInterval* a) { return EaseElasticIn::create(a); }},
                      EaseCase{"EaseElasticOut", [](ActionInterval* a) { return EaseElasticOut::create(a); }},
                      EaseCase{"EaseElasticInOut", [](ActionInterval* a) { return EaseElasticInOut::create(a); }}));

TEST(Easing, ElasticOutFollowsTheTextbookFormulaAndMirrorsElasticIn) {
  const float period = 0.3f;
  for (float t : {0.1f, 0.25f, 0.5f, 0.8f}) {
    // At t = 0.25 the sine's angle is 210 degrees, so the value is 1 - 0.5 * 2^-2.5, about 0.912.
    const float expected =
        std::pow(2.0f, -10.0f * t) * std::sin((t - period / 4.0f) * 2.0f * 3.14159265f / period) + 1.0f;
    EXPECT_NEAR(easing::elasticOut(t, period), expected, 1e-5) << t;
    EXPECT_NEAR(easing::elasticOut(t, period), 1.0f - easing::elasticIn(1.0f - t, period), 1e-5) << t;
  }
  // The ends need exact values of their own: at t = 1 the formula alone gives about 1.0005, which
  // would leave a node off its target.
  EXPECT_EQ(easing::elasticOut(0.0f, period), 0.0f);
  EXPECT_EQ(easing::elasticOut(1.0f, period), 1.0f);
}

TEST_F(ActionTest, RepeatRunsItsCountAndRepeatForeverKeepsItsRhythm) {
  Node* node = addNode();
  int repeated = 0;
  // The counter sits at the end of the repeated sequence, so it counts completed rounds.
  node->runAction(Repeat::create(Sequence::create(MoveBy::create(0.1f, {1, 0}), CallFunc::create([&] { ++repeated; })), 3));
  int ticks = 0;
  node->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++ticks; }))));
  frames(100, 0.1f);  // 10 s in frames that do not divide the period
  EXPECT_EQ(repeated, 3);
  EXPECT_FLOAT_EQ(node->getPositionX(), 3);
  // 10 s / 0.25 s = 40. The time by which a frame overshoots a round must carry into the next; if
  // it were dropped, a round would take three frames and only 33 would fit.
  EXPECT_EQ(ticks, 40);
  // The endless action remains; the counted one has removed itself.
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, StopByTagAndLookUp) {
  Node* node = addNode();
  // Endless actions, so that only the stop calls below can lower the count.
  auto tagged = [&](int tag) {
    Action* a = RepeatForever::create(RotateBy::create(1.0f, 90));
    a->setTag(tag);
    return node->runAction(a);
  };
  Action* first = tagged(1);
  Action* other = tagged(2);
  tagged(1);
  EXPECT_EQ(node->getActionByTag(1), first);
  node->stopActionByTag(1);  // the first one only
  EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
  // The second action with tag 1 is now the one found.
  EXPECT_NE(node->getActionByTag(1), first);
  node->stopAllActionsByTag(1);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
  EXPECT_EQ(node->getActionByTag(2), other);
  node->stopAction(other);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ActionsPauseWithTheNodeAndWaitForItToEnter) {
  Node* node = addNode();
  // One unit a frame, so positions read directly as frames that counted.
  node->runAction(MoveBy::create(1.0f, {60, 0}));
  frames(30);
  EXPECT_FLOAT_EQ(node->getPositionX(), 30);
  node->pause();
  frames(30);
  EXPECT_FLOAT_EQ(node->getPositionX(), 30);
  node->resume();
  // The paused frames must not count: the remaining 30 bring the move to exactly 60.
  frames(30);
  EXPECT_EQ(node->getPositionX(), 60);

  // No parent holds this node yet, so the RefPtr keeps it alive.
  RefPtr<Node> offstage = Node::create();  // never entered
  offstage->runAction(MoveBy::create(0.5f, {10, 0}));
  // Twice the action's length, to show that waiting uses up none of its time.
  frames(60);
  EXPECT_EQ(offstage->getPositionX(), 0);
  // Joining a running parent makes the node enter, and the action then needs its full 30 frames.
  root->addChild(offstage.get());
  frames(30);
  EXPECT_EQ(offstage->getPositionX(), 10);
}

TEST_F(ActionTest, ACallFuncMayRemoveItsNodeOrStopItsActionsMidSequence) {
  Node* doomed = addNode();  // only its parent holds it
  // The trailing move must never run: its target is destroyed by the callback before it.
  doomed->runAction(Sequence::create(MoveBy::create(0.1f, {5, 0}), CallFunc::create([doomed] { doomed->removeFromParent(); }),
                                     MoveBy::create(0.1f, {100, 0})));
  // A second action on the same node, so the manager must also drop one that is not the caller.
  doomed->runAction(RepeatForever::create(RotateBy::create(0.1f, 10)));
  pool.clear();  // now the parent holds the last reference
  frames(6);  // removed, cleaned up and destroyed during this frame's step
  // Only the root can be asked, since doomed points to a destroyed node by now.
  EXPECT_EQ(root->getChildrenCount(), 0u);

  Node* halted = addNode();
  halted->runAction(RepeatForever::create(MoveBy::create(0.1f, {1, 0})));
  // Stops the sequence it is called from as well as the endless move, so the long move after it
  // must not start.
  halted->runAction(Sequence::create(DelayTime::create(0.1f), CallFuncN::create([](Node* n) { n->stopAllActions(); }),
                                     MoveBy::create(1.0f, {100, 0})));
  frames(6);
  EXPECT_EQ(halted->getNumberOfRunningActions(), 0u);
  // The exact position is not the point; it only has to stay unchanged for the next 30 frames.
  const float x = halted->getPositionX();
  frames(30);
  EXPECT_EQ(halted->getPositionX(), x);

  Node* leaving = addNode();
  int data = 7;
  int seen = 0;
  // data is passed by address and must outlive the action. Both parts are instant, so a single
  // frame runs the two in order.
  leaving->runAction(Sequence::create(
      CallFuncND::create([&](Node*, void* d) { seen = *static_cast<int*>(d); }, &data), RemoveSelf::create()));
  frames(1);
  EXPECT_EQ(seen, 7);
  // The child left over is halted.
  EXPECT_EQ(root->getChildrenCount(), 1u);
}

TEST_F(ActionTest, ReverseAndClone) {
  Node* node = addNode();
  node->setPosition(10, 10);
  auto* there = MoveBy::create(0.1f, {5, -5});
  // Out, back and out again from (10, 10): (15, 5), (10, 10), (15, 5), at 6 frames each.
  node->runAction(Sequence::create(there, there->reverse(), there->clone()));
  frames(18);
  EXPECT_EQ(node->getPosition(), Vec2(15, 5));
  EXPECT_EQ(MoveTo::create(1.0f, {0, 0})->reverse(), nullptr);  // logged: no reverse
  EXPECT_NE(dynamic_cast<FadeIn*>(FadeOut::create(0.5f)->reverse()), nullptr);
}

// How the game defines its own interval action (the world-layer shake): move
// randomly around the start, growing with t, and return to the start on stop.
class ShakeAction : public ActionInterval {
 public:
  // The new action is autoreleased, so the caller owns nothing and must run or retain it before
  // the pool is cleared.
  static ShakeAction* create(float duration, float strengthX, float strengthY) {
    auto* shake = new ShakeAction();
    shake->ActionInterval::init(duration);
    shake->strengthX_ = strengthX;
    shake->strengthY_ = strengthY;
    shake->autorelease();
    return shake;
  }
  // Passes on the settings but not origin_, which the copy takes from its own target when it
  // starts.
  ShakeAction* clone() const override { return create(duration_, strengthX_, strengthY_); }
  // The base class goes first because it records the target that update and stop use.
  void startWithTarget(Node* target) override {
    ActionInterval::startWithTarget(target);
    origin_ = target->getPosition();
  }
  // Offsets are taken from origin_, not from the current position, so they do not add up over
  // frames. With u1 = 0.75, strength 6 and t = 0.5 the shift is (9 - 6) * 0.5 = 1.5.
  void update(float t) override {
    const float u1 = static_cast<float>(Random::next()) / 2147483648.0f;
    const float u2 = static_cast<float>(Random::next()) / 2147483648.0f;
    target_->setPosition(origin_ + Vec2((u1 * 2 * strengthX_ - strengthX_) * t, (u2 * 2 * strengthY_ - strengthY_) * t));
  }
  // The last random offset would otherwise remain. The position is restored before the base
  // class's stop, while target_ is still set.
  void stop() override {
    target_->setPosition(origin_);
    ActionInterval::stop();
  }

 private:
  float strengthX_ = 0, strengthY_ = 0;
  Vec2 origin_;
};

TEST_F(ActionTest, AGameDefinedShakeStaysWithinItsStrengthAndReturnsHome) {
  // A fixed seed makes the random path the same on each run.
  Random::seed(1);
  Node* layer = addNode();
  // Runs the copy, so a clone that lost its duration or strengths would show up here.
  layer->runAction(ShakeAction::create(0.2f, 6, 6)->clone());
  bool moved = false;
  // 0.2 s is 12 frames; these 11 stay inside the shake, and the one after the loop ends it.
  for (int i = 0; i < 11; ++i) {
    frames(1);
    EXPECT_LE(std::fabs(layer->getPositionX()), 6.0f);
    EXPECT_LE(std::fabs(layer->getPositionY()), 6.0f);
    moved = moved || layer->getPosition() != Vec2::ZERO;
  }
  // Without this, an action that did nothing would pass the limits above.
  EXPECT_TRUE(moved);
  frames(1);
  EXPECT_EQ(layer->getPosition(), Vec2::ZERO);
  EXPECT_EQ(layer->getNumberOfRunningActions(), 0u);
}

}  // namespace

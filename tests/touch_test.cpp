// Touch dispatch: priority order, claiming and swallowing, the tutorial's hole
// filter, multi-touch sets, cancelling, and delegates changing the dispatcher
// while it is dispatching.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchRegistration.h"

namespace {

using engine::Touch;
using engine::TouchDispatcher;
using engine::TouchSample;
using Events = std::vector<std::string>;

// Every delegate writes "<name>:<phase>:<ids>" into one shared journal, so a
// test reads the whole order of delivery at once.
struct Journal {
  Events events;
  void add(const std::string& name, const char* phase, const std::string& ids) {
    events.push_back(name + ":" + phase + ":" + ids);
  }
  // Hands over the entries and leaves the journal empty, so each expectation covers only what
  // happened since the last call. Tests also call it just to drop entries they do not care about.
  Events take() {
    Events out;
    out.swap(events);
    return out;
  }
};

class Targeted : public engine::TargetedTouchDelegate {
 public:
  using Claim = std::function<bool(Touch*)>;
  // Without a claim function the delegate claims each touch. The journal is held by reference and
  // must outlive the delegate, which holds because the journal is a fixture member and the
  // delegates are locals of the test body.
  Targeted(Journal& journal, std::string name, Claim claim = [](Touch*) { return true; })
      : journal_(journal), name_(std::move(name)), claim_(std::move(claim)) {}
  // The entry is written before the hook runs, so events caused by the hook appear after it in the
  // journal. The claim is answered last, which means that anything the hook does to the dispatcher
  // happens while this touch is still unclaimed.
  bool onTouchBegan(Touch* t) override {
    journal_.add(name_, "began", std::to_string(t->getId()));
    if (onBegan) onBegan(t);
    return claim_(t);
  }
  void onTouchMoved(Touch* t) override {
    journal_.add(name_, "moved", std::to_string(t->getId()));
    if (onMoved) onMoved(t);
  }
  void onTouchEnded(Touch* t) override {
    journal_.add(name_, "ended", std::to_string(t->getId()));
    if (onEnded) onEnded(t);
  }
  void onTouchCancelled(Touch* t) override { journal_.add(name_, "cancelled", std::to_string(t->getId())); }

  // Empty unless a test sets them. Each is tested before use, because calling an empty
  // std::function throws.
  std::function<void(Touch*)> onBegan, onMoved, onEnded;  // side effects run inside the dispatch

 private:
  Journal& journal_;
  std::string name_;
  Claim claim_;
};

class Standard : public engine::StandardTouchDelegate {
 public:
  Standard(Journal& journal, std::string name) : journal_(journal), name_(std::move(name)) {}
  void onTouchesBegan(const std::vector<Touch*>& ts) override { journal_.add(name_, "began", ids(ts)); }
  void onTouchesMoved(const std::vector<Touch*>& ts) override { journal_.add(name_, "moved", ids(ts)); }
  void onTouchesEnded(const std::vector<Touch*>& ts) override { journal_.add(name_, "ended", ids(ts)); }
  void onTouchesCancelled(const std::vector<Touch*>& ts) override { journal_.add(name_, "cancelled", ids(ts)); }

 private:
  // Joins the ids with commas in the order received, so touches 0 and 2 give "0,2". Keeping that
  // order lets the tests check it too.
  static std::string ids(const std::vector<Touch*>& ts) {
    std::string s;
    for (const Touch* t : ts) s += (s.empty() ? "" : ",") + std::to_string(t->getId());
    return s;
  }
  Journal& journal_;
  std::string name_;
};

// A claim that refuses each touch: the delegate is asked at the beginning and hears nothing of the
// touch afterwards.
bool never(Touch*) { return false; }

// An event that holds a single touch. Events with several touches are written out in the tests.
std::vector<TouchSample> at(int id, float x, float y) { return {TouchSample{id, {x, y}}}; }

class TouchTest : public ::testing::Test {
 protected:
  TouchDispatcher dispatcher;
  Journal journal;
};

TEST_F(TouchTest, TargetedByPriorityNewestFirstAmongEqualsThenStandardByPriority) {
  Targeted a(journal, "a", never), b(journal, "b", never), c(journal, "c", never), d(journal, "d", never);
  Standard s1(journal, "s1"), s2(journal, "s2");
  // The delegates are added in mixed order on purpose, so the result can come only from the
  // priorities and the tie rule.
  dispatcher.addStandardDelegate(&s2, 3);
  dispatcher.addTargetedDelegate(&a, 0, true);
  dispatcher.addTargetedDelegate(&d, 5, true);
  dispatcher.addStandardDelegate(&s1, -3);
  dispatcher.addTargetedDelegate(&b, -1, true);
  dispatcher.addTargetedDelegate(&c, 0, true);  // opened later at a's priority: sits above a
  dispatcher.touchesBegan(at(0, 1, 1));
  // Lower numbers go first: b at -1, then the two at 0 with the newer c before a, then d at 5.
  // Standard delegates come after all of these, so s1 at -3 still waits for d.
  EXPECT_EQ(journal.take(), (Events{"b:began:0", "c:began:0", "a:began:0", "d:began:0", "s1:began:0", "s2:began:0"}));

  // A new priority keeps the add order: d, older than b, lands after it.
  dispatcher.setPriority(&d, -1);
  dispatcher.setPriority(&s2, -5);
  dispatcher.touchesBegan(at(1, 1, 1));
  // Now b and d share -1, and b goes first because it was added after d. Among the standard
  // delegates s2 at -5 overtakes s1 at -3.
  EXPECT_EQ(journal.take(), (Events{"b:began:1", "d:began:1", "c:began:1", "a:began:1", "s2:began:1", "s1:began:1"}));
}

TEST_F(TouchTest, SwallowingClaimStopsTheTouchForEveryoneBelowForItsWholeLife) {
  Targeted keeper(journal, "keeper");  // claims, does not swallow
  Targeted swallower(journal, "swallower");
  Targeted below(journal, "below");
  Standard layer(journal, "layer");
  dispatcher.addTargetedDelegate(&keeper, -2, false);
  dispatcher.addTargetedDelegate(&swallower, -1, true);
  dispatcher.addTargetedDelegate(&below, 0, false);
  dispatcher.addStandardDelegate(&layer, 0);

  dispatcher.touchesBegan(at(0, 5, 5));
  dispatcher.touchesMoved(at(0, 6, 5));
  dispatcher.touchesEnded(at(0, 7, 5));
  // Claiming and swallowing are separate: the keeper claims first and still lets the swallower be
  // asked. The two delegates further down get neither the beginning nor any later phase.
  EXPECT_EQ(journal.take(), (Events{"keeper:began:0", "swallower:began:0", "keeper:moved:0", "swallower:moved:0",
                                    "keeper:ended:0", "swallower:ended:0"}));

  // Without the swallower the non-swallowing claim lets the touch go on.
  dispatcher.removeDelegate(&swallower);
  dispatcher.touchesBegan(at(0, 5, 5));
  dispatcher.touchesEnded(at(0, 5, 5));
  EXPECT_EQ(journal.take(), (Events{"keeper:began:0", "below:began:0", "layer:began:0", "keeper:ended:0",
                                    "below:ended:0", "layer:ended:0"}));
  // An ended touch is forgotten by the dispatcher, so its id can begin again.
  EXPECT_EQ(dispatcher.getLiveTouchCount(), 0u);
}

TEST_F(TouchTest, OnlyClaimersGetMovedAndEndedEvenAfterTheOrderChanges) {
  Targeted passer(journal, "passer", never);
  Targeted claimer(journal, "claimer");
  dispatcher.addTargetedDelegate(&passer, -1, true);
  dispatcher.addTargetedDelegate(&claimer, 0, true);
  dispatcher.touchesBegan(at(0, 1, 1));
  // Both delegates were asked at the beginning. Those entries are dropped to leave only the later
  // phases to check.
  journal.take();

  // A swallowing dialog opens on top and the claimer sinks: the touch it
  // claimed is still its own.
  Targeted dialog(journal, "dialog");
  dispatcher.addTargetedDelegate(&dialog, -100, true);
  dispatcher.setPriority(&claimer, 50);
  dispatcher.touchesMoved(at(0, 2, 2));
  dispatcher.touchesEnded(at(0, 3, 3));
  // Claims are asked for only when a touch begins, so the dialog, although first in order and
  // swallowing, is never offered this one. The claimer's new priority does not loosen its hold
  // either.
  EXPECT_EQ(journal.take(), (Events{"claimer:moved:0", "claimer:ended:0"}));
}

// The tutorial overlay: a -128 swallowing filter claims every touch outside
// its circular hole; touches inside reach the screen's -1 and 0 handlers.
TEST_F(TouchTest, HoleFilterLetsOnlyTouchesInsideTheHoleThrough) {
  const float cx = 480, cy = 320, r = 50;
  Targeted filter(journal, "filter", [&](Touch* t) {
    // Squares are compared, so no root is needed, and the strict comparison counts the edge as
    // part of the hole. At x 530 the distance is 50 and 2500 > 2500 is false, so the touch passes.
    // At x 531 it is 51 and 2601 > 2500 is true, so the filter claims it.
    const float dx = t->getLocation().x - cx, dy = t->getLocation().y - cy;
    return dx * dx + dy * dy > r * r;
  });
  Targeted slash(journal, "slash", never);
  Targeted screen(journal, "screen", never);
  Standard ui(journal, "ui");
  dispatcher.addTargetedDelegate(&screen, 0, true);
  dispatcher.addStandardDelegate(&ui, 0);
  dispatcher.addTargetedDelegate(&slash, -1, true);
  dispatcher.addTargetedDelegate(&filter, -128, true);  // added last, still first

  // The three targeted delegates refuse a touch inside the hole, so only the standard one hears
  // its end.
  const Events through{"filter:began:0", "slash:began:0", "screen:began:0", "ui:began:0", "ui:ended:0"};
  const Events blocked{"filter:began:0", "filter:ended:0"};
  struct Case {
    float x, y;
    const Events& expected;
  };
  const Case cases[] = {
      {480, 320, through},  // centre
      {530, 320, through},  // exactly on the edge
      {480, 270, through},
      {531, 320, blocked},  // just outside
      {0, 0, blocked},
  };
  for (const Case& c : cases) {
    dispatcher.touchesBegan(at(0, c.x, c.y));
    // Each case lifts its touch again, so the next one can reuse id 0 without an old touch being
    // cancelled first.
    dispatcher.touchesEnded(at(0, c.x, c.y));
    EXPECT_EQ(journal.take(), c.expected) << c.x << "," << c.y;
  }
}

TEST_F(TouchTest, StandardDelegatesGetTheUnswallowedTouchesOfEachEventAsOneSet) {
  // Buttons on the right half swallow their touches; the battle field takes the rest.
  Targeted button(journal, "button", [](Touch* t) { return t->getLocation().x > 500; });
  Standard field(journal, "field");
  dispatcher.addTargetedDelegate(&button, -1, true);
  dispatcher.addStandardDelegate(&field, 0);

  dispatcher.touchesBegan({{0, {100, 100}}, {1, {600, 100}}, {2, {200, 100}}});
  // Targeted delegates are asked touch by touch. The standard delegate is called once, after all
  // of them, with what is left: touch 1 at x 600 was swallowed, so 0 and 2 remain.
  EXPECT_EQ(journal.take(), (Events{"button:began:0", "button:began:1", "button:began:2", "field:began:0,2"}));

  dispatcher.touchesMoved({{2, {210, 100}}, {1, {610, 100}}, {0, {110, 100}}});
  // The set follows the order of the samples in the event, here 2 before 0, and not the order in
  // which the touches began.
  EXPECT_EQ(journal.take(), (Events{"button:moved:1", "field:moved:2,0"}));

  dispatcher.touchesEnded(at(1, 610, 100));
  dispatcher.touchesEnded({{0, {0, 0}}, {2, {0, 0}}});
  // The first of the two events holds only the swallowed touch, and the field gets no call with an
  // empty set for it.
  EXPECT_EQ(journal.take(), (Events{"button:ended:1", "field:ended:0,2"}));
}

TEST_F(TouchTest, TouchKeepsItsStartPreviousAndCurrentLocation) {
  Targeted claimer(journal, "claimer");
  std::vector<std::vector<float>> seen;  // start.x, previous.x, location.x, delta.x, delta.y
  // The values are copied during the callback, because the touch object changes with the next
  // event.
  claimer.onMoved = [&](Touch* t) {
    seen.push_back({t->getStartLocation().x, t->getPreviousLocation().x, t->getLocation().x, t->getDelta().x,
                    t->getDelta().y});
    EXPECT_EQ(t->getPhase(), engine::TouchPhase::Moved);
  };
  dispatcher.addTargetedDelegate(&claimer, 0, true);
  dispatcher.touchesBegan(at(engine::kMouseTouchId, 10, 0));
  dispatcher.touchesMoved(at(engine::kMouseTouchId, 15, 2));
  dispatcher.touchesMoved(at(engine::kMouseTouchId, 25, 1));
  // In the first move the previous location is still the start. In the second, x goes from 15 to
  // 25 and y from 2 to 1, which gives a delta of 10 and -1, while the start stays at 10.
  EXPECT_EQ(seen, (std::vector<std::vector<float>>{{10, 10, 15, 5, 2}, {10, 15, 25, 10, -1}}));
}

TEST_F(TouchTest, CancelAllEndsEveryLiveTouchAndLateReportsOfItAreIgnored) {
  // Claims only touch 1, so each kind of delegate owns one live touch when everything is
  // cancelled.
  Targeted claimer(journal, "claimer", [](Touch* t) { return t->getId() == 1; });
  Standard field(journal, "field");
  dispatcher.addTargetedDelegate(&claimer, 0, true);
  dispatcher.addStandardDelegate(&field, 0);
  dispatcher.touchesBegan({{0, {1, 1}}, {1, {2, 2}}});
  journal.take();

  dispatcher.cancelAll();
  EXPECT_EQ(journal.take(), (Events{"claimer:cancelled:1", "field:cancelled:0"}));
  EXPECT_EQ(dispatcher.getLiveTouchCount(), 0u);

  // The fingers are still down and keep reporting until they lift.
  dispatcher.touchesMoved({{0, {3, 3}}, {1, {4, 4}}});
  dispatcher.touchesEnded({{0, {3, 3}}, {1, {4, 4}}});
  // Moves and ends of ids that are no longer live are dropped, so no delegate hears an end after a
  // cancel.
  EXPECT_TRUE(journal.take().empty());

  // The window's own cancel routes like an end.
  dispatcher.touchesBegan(at(1, 2, 2));
  dispatcher.touchesCancelled(at(1, 2, 2));
  // A cancelled id is free again: a new beginning makes a fresh touch, which is offered and
  // claimed as usual.
  EXPECT_EQ(journal.take(), (Events{"claimer:began:1", "claimer:cancelled:1"}));
}

TEST_F(TouchTest, BeganForAnIdAlreadyDownCancelsTheOldTouchFirst) {
  Targeted claimer(journal, "claimer");
  dispatcher.addTargetedDelegate(&claimer, 0, true);
  dispatcher.touchesBegan(at(0, 1, 1));
  dispatcher.touchesBegan(at(0, 9, 9));
  // The claimer gets a closing event for the old touch before the new one begins, so its
  // beginnings and endings stay paired. One touch is live afterwards, not two.
  EXPECT_EQ(journal.take(), (Events{"claimer:began:0", "claimer:cancelled:0", "claimer:began:0"}));
  EXPECT_EQ(dispatcher.getLiveTouchCount(), 1u);

  // An id listed twice in one event counts once.
  dispatcher.touchesMoved({{0, {2, 2}}, {0, {3, 3}}});
  EXPECT_EQ(journal.take(), (Events{"claimer:moved:0"}));
}

TEST_F(TouchTest, DispatchSwitchOffCancelsLiveTouchesAndDropsEvents) {
  Targeted claimer(journal, "claimer");
  dispatcher.addTargetedDelegate(&claimer, 0, true);
  dispatcher.touchesBegan(at(0, 1, 1));
  // Switching off sends the cancel at once. The beginning of touch 1 and the end of touch 0 that
  // follow leave no trace, and touch 1 can begin normally once dispatch is on again.
  dispatcher.setDispatchEvents(false);
  dispatcher.touchesBegan(at(1, 1, 1));
  dispatcher.touchesEnded(at(0, 1, 1));
  EXPECT_EQ(journal.take(), (Events{"claimer:began:0", "claimer:cancelled:0"}));
  dispatcher.setDispatchEvents(true);
  dispatcher.touchesBegan(at(1, 1, 1));
  EXPECT_EQ(journal.take(), (Events{"claimer:began:1"}));
}

TEST_F(TouchTest, ChangesDuringDispatchWaitForItsEndButRemovalsStopAtOnce) {
  Targeted first(journal, "first");
  Targeted second(journal, "second", never);
  Targeted late(journal, "late", never);
  Standard field(journal, "field");
  dispatcher.addTargetedDelegate(&first, 0, false);
  dispatcher.addTargetedDelegate(&second, 1, true);
  dispatcher.addStandardDelegate(&field, 0);
  first.onBegan = [&](Touch* t) {
    // The same event brings touch 1 through this hook as well. Without the return it would add the
    // late delegate a second time.
    if (t->getId() != 0) return;
    dispatcher.removeDelegate(&second);
    dispatcher.removeDelegate(&field);
    EXPECT_TRUE(dispatcher.addTargetedDelegate(&late, -5, true));
    // Registration answers already reflect the change, although delivery to the new delegate waits
    // for the end of the dispatch.
    EXPECT_TRUE(dispatcher.isRegistered(&late));
    EXPECT_FALSE(dispatcher.isRegistered(&second));
  };
  dispatcher.touchesBegan({{0, {1, 1}}, {1, {1, 1}}});
  // The removed delegates are skipped even for touch 0, whose dispatch had already started. The
  // late one has priority -5 but is not asked about touch 1, which belongs to the same event.
  EXPECT_EQ(journal.take(), (Events{"first:began:0", "first:began:1"}));

  first.onBegan = nullptr;
  dispatcher.touchesBegan(at(2, 1, 1));
  // With the dispatch over, the addition has taken effect, and the late delegate goes first by its
  // priority.
  EXPECT_EQ(journal.take(), (Events{"late:began:2", "first:began:2"}));
}

TEST_F(TouchTest, RemovedClaimerHearsNothingMoreOfItsTouch) {
  Targeted keeper(journal, "keeper");
  Targeted other(journal, "other");
  dispatcher.addTargetedDelegate(&other, 1, false);
  {
    // The order of these two declarations matters. Locals are destroyed in reverse, so the
    // registration removes the delegate while the object still exists.
    auto dying = std::make_unique<Targeted>(journal, "dying");
    engine::TouchRegistration registration;
    ASSERT_TRUE(registration.registerTargeted(dispatcher, dying.get(), 0, false));
    dispatcher.touchesBegan(at(0, 1, 1));
    // Destroyed while holding the claim: the registration, declared after
    // the delegate, removes it first. ASan would catch any later call.
  }
  dispatcher.touchesEnded(at(0, 1, 1));
  // Removal is silent: the dying delegate gets no cancel for the touch it held, and the other
  // claimer is not affected.
  EXPECT_EQ(journal.take(), (Events{"dying:began:0", "other:began:0", "other:ended:0"}));

  // Removed from inside its own moved event, with two of its touches in it.
  dispatcher.addTargetedDelegate(&keeper, 0, false);
  // The delegate is removed but stays alive, so its own callback can finish normally.
  keeper.onMoved = [&](Touch*) { dispatcher.removeDelegate(&keeper); };
  dispatcher.touchesBegan({{0, {1, 1}}, {1, {1, 1}}});
  dispatcher.touchesMoved({{0, {2, 2}}, {1, {2, 2}}});
  dispatcher.touchesEnded({{0, {3, 3}}, {1, {3, 3}}});
  // The keeper hears the move of touch 0, leaves during it and gets neither the move of touch 1
  // nor any end. The other delegate receives all of them.
  EXPECT_EQ(journal.take(), (Events{"keeper:began:0", "other:began:0", "keeper:began:1", "other:began:1",
                                    "keeper:moved:0", "other:moved:0", "other:moved:1", "other:ended:0",
                                    "other:ended:1"}));

  // Removed while its first touch ends: the second end of the event is not its.
  dispatcher.addTargetedDelegate(&keeper, 0, false);
  keeper.onMoved = nullptr;
  keeper.onEnded = [&](Touch*) { dispatcher.removeDelegate(&keeper); };
  dispatcher.touchesBegan({{0, {1, 1}}, {1, {1, 1}}});
  journal.take();
  dispatcher.touchesEnded({{0, {3, 3}}, {1, {3, 3}}});
  EXPECT_EQ(journal.take(), (Events{"keeper:ended:0", "other:ended:0", "other:ended:1"}));
}

TEST_F(TouchTest, DelegateCancellingEverythingMidDispatchStopsTheRestOfTheEvent) {
  Targeted scene(journal, "scene");
  Targeted below(journal, "below");
  Standard field(journal, "field");
  dispatcher.addTargetedDelegate(&scene, 0, false);
  dispatcher.addTargetedDelegate(&below, 1, false);
  dispatcher.addStandardDelegate(&field, 0);
  dispatcher.touchesBegan({{0, {1, 1}}, {1, {1, 1}}});
  // Both touches are now claimed by the two targeted delegates and also held by the standard one,
  // since nobody swallows.
  journal.take();

  // The first move replaces the scene, which cancels every touch.
  scene.onMoved = [&](Touch*) { dispatcher.cancelAll(); };
  dispatcher.touchesMoved({{0, {2, 2}}, {1, {2, 2}}});
  // The cancel runs nested inside the first move: it goes through touch 0 and its claimers, then
  // touch 1, then the standard delegate with both as one set. Afterwards the outer move does not
  // resume, so below gets no move and touch 1 is not moved.
  EXPECT_EQ(journal.take(), (Events{"scene:moved:0", "scene:cancelled:0", "below:cancelled:0", "scene:cancelled:1",
                                    "below:cancelled:1", "field:cancelled:0,1"}));

  // Cancelled inside a began: nobody hears of touches whose began they missed.
  scene.onBegan = [&](Touch* t) {
    if (t->getId() == 0) dispatcher.cancelAll();
  };
  dispatcher.touchesBegan({{0, {1, 1}}, {1, {1, 1}}});
  // Even the scene gets no cancel, because its claim had not yet been answered when the touch was
  // cancelled. The delegate below, the field and the whole of touch 1 are skipped.
  EXPECT_EQ(journal.take(), (Events{"scene:began:0"}));
  EXPECT_EQ(dispatcher.getLiveTouchCount(), 0u);
}

TEST_F(TouchTest, DoubleAddIsAnAssertionAndIsRefused) {
  std::vector<std::string> lines;
  // The sink keeps a reference to the local list, so it must be replaced before the test ends;
  // this happens as soon as the refused calls are done.
  engine::log::setSink([&](engine::LogLevel, const std::string&, const std::string& text) { lines.push_back(text); });
  Targeted once(journal, "once");
  engine::TouchRegistration registration;
  // The holder is declared after the delegate, so on leaving the test it would take the delegate
  // out before that is destroyed.
  EXPECT_TRUE(registration.registerTargeted(dispatcher, &once, 0, true));
  // The refusal holds although the priority and the swallow flag differ from the first
  // registration: what counts is the delegate itself.
  EXPECT_FALSE(dispatcher.addTargetedDelegate(&once, -5, false));
  EXPECT_FALSE(dispatcher.addTargetedDelegate(nullptr, 0, false));
  engine::log::setSink({});
  ASSERT_FALSE(lines.empty());
  // The first line comes from the double add, so the valid registration before it logged nothing.
  EXPECT_EQ(lines[0], "Assert failed: TouchDispatcher: delegate already added");

  // The first registration is untouched; registering again through the
  // holder replaces it instead of tripping the check.
  dispatcher.touchesBegan(at(0, 1, 1));
  EXPECT_EQ(journal.take(), (Events{"once:began:0"}));
  EXPECT_TRUE(registration.registerTargeted(dispatcher, &once, 3, false));
  EXPECT_TRUE(registration.isRegistered());
  // Emptying the holder removes the delegate from the dispatcher, which is what the holder's owner
  // relies on at the end of its life.
  registration.reset();
  EXPECT_FALSE(dispatcher.isRegistered(&once));
}

}  // namespace

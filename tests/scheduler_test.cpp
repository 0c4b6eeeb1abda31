// Scheduler: priorities, interval timers and the catch-up rule, delays and
// repeats, the time scale, pausing, and callbacks that change the schedule.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/scheduler/Scheduler.h"

namespace {

using engine::Scheduler;

// One row gives the arguments of a schedule() call, the frame times then fed to update(), and the
// dt that each resulting call must receive.
struct TimerCase {
  const char* name;
  float interval;
  // Counts the calls after the first, so 0 gives one call and 2 gives three.
  unsigned repeat;
  float delay;
  std::vector<float> frames;
  std::vector<float> expectedDts;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name when a
// case fails, instead of the raw bytes of the struct.
void PrintTo(const TimerCase& c, std::ostream* os) { *os << c.name; }

class TimerRule : public ::testing::TestWithParam<TimerCase> {};

TEST_P(TimerRule, FiresWithTheExpectedDts) {
  const TimerCase& c = GetParam();
  Scheduler scheduler;
  int target = 0;
  std::vector<float> dts;
  scheduler.schedule([&](float dt) { dts.push_back(dt); }, &target, c.interval, c.repeat, c.delay, false, "t");
  for (float frame : c.frames) scheduler.update(frame);
  // Has to be ASSERT: the loop below indexes expectedDts with positions from dts, so an extra call
  // would read past its end.
  ASSERT_EQ(dts.size(), c.expectedDts.size()) << c.name;
  for (std::size_t i = 0; i < dts.size(); ++i) EXPECT_NEAR(dts[i], c.expectedDts[i], 1e-5) << c.name << " #" << i;
}

// Parentheses are needed here. With braces the two values would be taken as a two-element
// initializer list, not as a count and a fill value.
std::vector<float> times(int n, float dt) { return std::vector<float>(static_cast<std::size_t>(n), dt); }

const unsigned kForever = Scheduler::kRepeatForever;

// The carried time explains the numbers. A frame of 0.35 holds three intervals of 0.1 and leaves
// 0.05, which the next 0.05 completes. A frame of 2.0 owes 20 calls, paid as 8, 8 and 4, so frames
// of zero length still work off the backlog and the fourth adds nothing. With delay 0.5, two
// frames of 0.3 reach 0.6: the call gets 0.5, and the spare 0.1 plus 1.0 covers the next interval.
// A per-frame timer drops its spare 0.05 after the delay and gets the plain 0.1 next.
INSTANTIATE_TEST_SUITE_P(
    CatchUp, TimerRule,
    ::testing::Values(
        TimerCase{"long frame fires once per elapsed interval, remainder carried", 0.1f, kForever, 0.0f,
                  {0.35f, 0.05f}, {0.1f, 0.1f, 0.1f, 0.1f}},
        TimerCase{"at most 8 firings a frame, the rest in later frames", 0.1f, kForever, 0.0f,
                  {2.0f, 0.0f, 0.0f, 0.0f}, times(20, 0.1f)},
        TimerCase{"interval 0 fires every frame with the frame's dt", 0.0f, kForever, 0.0f,
                  {0.016f, 0.5f, 0.0f}, {0.016f, 0.5f, 0.0f}},
        TimerCase{"first call after a delay gets the delay, then intervals", 1.0f, kForever, 0.5f,
                  {0.3f, 0.3f, 1.0f}, {0.5f, 1.0f}},
        TimerCase{"per-frame timer after a delay starts the next frame", 0.0f, kForever, 0.25f,
                  {0.1f, 0.1f, 0.1f, 0.1f}, {0.25f, 0.1f}},
        TimerCase{"one-shot after a delay fires once", 0.0f, 0, 0.5f, {0.2f, 0.2f, 0.2f, 0.2f, 5.0f}, {0.5f}},
        TimerCase{"one-shot without delay fires on the next frame", 0.0f, 0, 0.0f, {0.03f, 0.03f}, {0.03f}},
        TimerCase{"repeat 2 means three calls", 0.5f, 2, 0.0f, times(10, 0.25f), {0.5f, 0.5f, 0.5f}}));

// Thirty float steps of 1/60 need not add up to exactly 0.5, so a timer that insisted on the full
// interval could slip to frame 31. The second and third firings show that no error builds up over
// the repeats.
TEST(Scheduler, SixtyHertzFramesFireOnTheThirtiethFrameNotLater) {
  Scheduler scheduler;
  int target = 0;
  std::vector<int> firedOnFrame;
  int frame = 0;
  scheduler.schedule([&](float) { firedOnFrame.push_back(frame); }, &target, 0.5f, false, "t");
  // The loop reuses the outer variable because the callback captured it by reference and records
  // its current value.
  for (frame = 1; frame <= 90; ++frame) scheduler.update(1.0f / 60.0f);
  EXPECT_EQ(firedOnFrame, (std::vector<int>{30, 60, 90}));
}

TEST(Scheduler, UpdatesRunByPriorityThenInScheduleOrderAndBeforeTimers) {
  Scheduler scheduler;
  int a = 0, b = 0, c = 0, d = 0, e = 0;
  std::vector<std::string> order;
  // Scheduled first but expected last, so the result cannot come from plain insertion order. The
  // updates below are also added out of priority order, and b and d share priority 0 to show that
  // ties keep the order of scheduling.
  scheduler.schedule([&](float) { order.push_back("timer"); }, &e, 0.0f, false, "t");
  scheduler.scheduleUpdate(&a, 5, false, [&](float) { order.push_back("a5"); });
  scheduler.scheduleUpdate(&b, 0, false, [&](float) { order.push_back("b0"); });
  scheduler.scheduleUpdate(&c, -1, false, [&](float) { order.push_back("c-1"); });
  scheduler.scheduleUpdate(&d, 0, false, [&](float) { order.push_back("d0"); });
  scheduler.update(0.016f);
  EXPECT_EQ(order, (std::vector<std::string>{"c-1", "b0", "d0", "a5", "timer"}));
}

TEST(Scheduler, TimeScaleScalesEveryDtAndPausedTargetsDoNotAdvance) {
  Scheduler scheduler;
  int timerTarget = 0, updateTarget = 0;
  int fired = 0;
  float updateDt = 0;
  scheduler.schedule([&](float) { ++fired; }, &timerTarget, 1.0f, false, "energy");
  scheduler.scheduleUpdate(&updateTarget, 0, false, [&](float dt) { updateDt = dt; });
  scheduler.setTimeScale(0.5f);
  // 19 frames of 0.1 at half speed make 0.95, just short of the 1.0 interval.
  for (int i = 0; i < 19; ++i) scheduler.update(0.1f);
  EXPECT_EQ(fired, 0);
  EXPECT_NEAR(updateDt, 0.05f, 1e-7);
  scheduler.update(0.1f);
  EXPECT_EQ(fired, 1);  // 20 frames of 0.1 s at half speed

  scheduler.pauseTarget(&timerTarget);
  EXPECT_TRUE(scheduler.isTargetPaused(&timerTarget));
  // At half speed these frames amount to 5 seconds, which would be five more firings if a paused
  // target still gathered time.
  for (int i = 0; i < 100; ++i) scheduler.update(0.1f);
  EXPECT_EQ(fired, 1);
  scheduler.resumeTarget(&timerTarget);
  scheduler.setTimeScale(1.0f);
  for (int i = 0; i < 9; ++i) scheduler.update(0.1f);
  EXPECT_EQ(fired, 1);  // the paused time did not count
  scheduler.update(0.1f);
  EXPECT_EQ(fired, 2);

  scheduler.setTimeScale(-1.0f);  // refused, logged
  EXPECT_EQ(scheduler.getTimeScale(), 1.0f);
}

TEST(Scheduler, PausedFlagAppliesToANewTargetOnly) {
  Scheduler scheduler;
  int target = 0;
  int fired = 0;
  scheduler.schedule([&](float) { ++fired; }, &target, 0.0f, true, "a");
  scheduler.update(0.1f);
  EXPECT_EQ(fired, 0);
  // The false has no effect because the target already exists and is paused. After the resume both
  // timers fire in the same frame, which makes the count 2.
  scheduler.schedule([&](float) { ++fired; }, &target, 0.0f, false, "b");  // the target stays paused
  scheduler.update(0.1f);
  EXPECT_EQ(fired, 0);
  scheduler.resumeTarget(&target);
  scheduler.update(0.1f);
  EXPECT_EQ(fired, 2);
}

TEST(Scheduler, CallbacksMayUnscheduleThemselvesOthersAndScheduleNewWork) {
  Scheduler scheduler;
  int self = 0, other = 0, fresh = 0;
  std::vector<std::string> calls;
  scheduler.schedule(
      [&](float) {
        calls.push_back("self");
        // The lambda goes on using its captures after this call, so the scheduler must keep the
        // running function alive until it returns.
        scheduler.unschedule("self", &self);
        scheduler.unschedule("other", &other);  // later in this frame: must not run
        scheduler.schedule([&](float) { calls.push_back("fresh"); }, &fresh, 0.0f, false, "fresh");
        scheduler.scheduleUpdate(&fresh, 0, false, [&](float) { calls.push_back("fresh-update"); });
      },
      &self, 0.0f, false, "self");
  scheduler.schedule([&](float) { calls.push_back("other"); }, &other, 0.0f, false, "other");
  scheduler.update(0.1f);
  EXPECT_EQ(calls, std::vector<std::string>{"self"});
  EXPECT_FALSE(scheduler.isScheduled("self", &self));
  EXPECT_FALSE(scheduler.isScheduled("other", &other));
  scheduler.update(0.1f);  // new work starts with the next frame
  // The timer was scheduled before the update, yet the update comes first because updates run
  // ahead of timers.
  EXPECT_EQ(calls, (std::vector<std::string>{"self", "fresh-update", "fresh"}));
}

TEST(Scheduler, ALastCallMayScheduleItsOwnKeyAgain) {
  Scheduler scheduler;
  int target = 0;
  int calls = 0;
  // Held in a named std::function so that the lambda can refer to itself when it schedules the
  // next call.
  std::function<void(float)> again = [&](float) {
    ++calls;
    // The key must be free before the last call starts. If it were cleared only after the callback
    // returned, the timer scheduled on the next line would be lost with it.
    EXPECT_FALSE(scheduler.isScheduled("once", &target));
    if (calls < 3) scheduler.scheduleOnce(again, &target, 0.0f, false, "once");
  };
  scheduler.scheduleOnce(again, &target, 0.0f, false, "once");
  for (int i = 0; i < 10; ++i) scheduler.update(0.1f);
  EXPECT_EQ(calls, 3);
}

// A Ref target whose only owner is the callback's state.
class Owned : public engine::Ref {
 public:
  explicit Owned(Scheduler& scheduler, bool* destroyed) : scheduler_(scheduler), destroyed_(destroyed) {}
  // Runs inside update() when a callback drops the last reference, so the scheduler has to accept
  // this call in the middle of a frame. It also keeps timers from staying behind under the address
  // of a dead target.
  ~Owned() override {
    scheduler_.unscheduleAllForTarget(this);
    *destroyed_ = true;
  }

 private:
  Scheduler& scheduler_;
  bool* destroyed_;
};

TEST(Scheduler, ACallbackMayDropItsTargetsLastReference) {
  Scheduler scheduler;
  bool destroyed = false;
  // Declared after the scheduler and the flag, both of which the destructor of Owned uses, so it
  // is also destroyed before them.
  auto holder = engine::RefPtr<Owned>::adopt(new Owned(scheduler, &destroyed));
  int laterCalls = 0;
  Owned* raw = holder.get();
  scheduler.schedule([&](float) { holder.reset(); }, raw, 0.0f, false, "drop");
  scheduler.schedule([&](float) { ++laterCalls; }, raw, 0.0f, false, "later");
  scheduler.update(0.1f);
  // Kept alive through the rest of its callbacks this frame, freed after them.
  EXPECT_TRUE(destroyed);
  // "later" still runs once because its target is held until the frame's callbacks are done. The
  // destructor then removes both timers, so the next update adds nothing.
  EXPECT_EQ(laterCalls, 1);
  scheduler.update(0.1f);
  EXPECT_EQ(laterCalls, 1);
}

TEST(Scheduler, ReschedulingAKeyReplacesTheTimer) {
  Scheduler scheduler;
  int target = 0;
  std::vector<std::string> calls;
  scheduler.schedule([&](float) { calls.push_back("old"); }, &target, 0.0f, false, "k");
  // Target and key together identify a timer. If the first one survived, its "old" would show up
  // in the list as well.
  scheduler.schedule([&](float) { calls.push_back("new"); }, &target, 0.0f, false, "k");
  scheduler.update(0.1f);
  EXPECT_EQ(calls, std::vector<std::string>{"new"});
}

TEST(Scheduler, UnscheduleAllForTargetRemovesUpdateAndTimers) {
  Scheduler scheduler;
  int target = 0, other = 0;
  int calls = 0;
  scheduler.scheduleUpdate(&target, 0, false, [&](float) { ++calls; });
  scheduler.schedule([&](float) { ++calls; }, &target, 0.0f, false, "a");
  // Same key on another target, which must survive the call below and gives the single count.
  scheduler.schedule([&](float) { ++calls; }, &other, 0.0f, false, "a");
  scheduler.unscheduleAllForTarget(&target);
  EXPECT_FALSE(scheduler.isUpdateScheduled(&target));
  scheduler.update(0.1f);
  EXPECT_EQ(calls, 1);
  scheduler.unscheduleAll();
  scheduler.update(0.1f);
  EXPECT_EQ(calls, 1);
}

TEST(Scheduler, FunctionsFromOtherThreadsRunAtTheNextUpdate) {
  Scheduler scheduler;
  int ran = 0;
  std::thread loader([&] { scheduler.performFunctionInMainThread([&] { ++ran; }); });
  // Joining first ensures the function is already queued when ran is checked, and that no other
  // thread touches it.
  loader.join();
  EXPECT_EQ(ran, 0);
  // A frame of zero length is enough to run the queued functions.
  scheduler.update(0.0f);
  EXPECT_EQ(ran, 1);
}

}  // namespace

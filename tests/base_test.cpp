// Engine base: the assertion convention, the fixed clock and the lrand48-compatible generator.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "support/LogCapture.h"

namespace {

// A named function of its own, because the log line must carry the name of the function that holds
// the assertion.
void failingInit() { WF_ASSERT(false, "read fail, or decode fail"); }

TEST(Log, AssertLogsMessageThenSourceFunctionLineAndContinues) {
  LogCapture capture;
  failingInit();
  // Getting here at all shows that a failed assertion returns control to its caller.
  ASSERT_EQ(capture.lines.size(), 2u);
  EXPECT_EQ(capture.lines[0].text, "Assert failed: read fail, or decode fail");
  EXPECT_EQ(capture.lines[1].level, engine::LogLevel::Error);
  EXPECT_EQ(capture.lines[1].tag, engine::kAssertTag);
  // A result of 0 from rfind with start 0 means the text begins with this prefix; the line number
  // after it is left open.
  EXPECT_EQ(capture.lines[1].text.rfind("base_test function:failingInit line:", 0), 0u)
      << capture.lines[1].text;
}

TEST(Log, PassingAssertIsSilent) {
  LogCapture capture;
  WF_ASSERT(1 + 1 == 2, "never");
  EXPECT_TRUE(capture.lines.empty());
}

TEST(Clock, FixedClockOnlyMovesWhenAdvanced) {
  engine::Clock::setFixed(1'800'000'000);
  EXPECT_EQ(engine::Clock::wallSeconds(), 1'800'000'000);
  EXPECT_EQ(engine::Clock::monotonicMs(), 0.0);
  // Ninety steps of 1/60 s make 1.5 s: wall time shows one whole second more, while the monotonic
  // clock reads 1500 ms, give or take rounding.
  for (int i = 0; i < 90; ++i) engine::Clock::advance(1.0 / 60.0);
  EXPECT_EQ(engine::Clock::wallSeconds(), 1'800'000'001);
  EXPECT_NEAR(engine::Clock::monotonicMs(), 1500.0, 1e-6);
  // The clock is shared state, so system time is restored for later tests.
  engine::Clock::useSystem();
  EXPECT_GT(engine::Clock::wallSeconds(), 1'700'000'000);
}

TEST(Random, MatchesTheCLibraryGenerator) {
  for (long seed : {0L, 1L, 42L, 1'800'000'000L, -7L}) {
    srand48(seed);
    engine::Random::seed(seed);
    // Both generators must be drawn equally often to stay in step.
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(engine::Random::next(), lrand48()) << seed;
    for (int i = 0; i < 100; ++i) ASSERT_EQ(engine::Random::nextDouble(), drand48()) << seed;
  }
  engine::Random::seed(5);
  srand48(5);
  EXPECT_EQ(engine::Random::roll(100), lrand48() % 100);
  EXPECT_EQ(engine::Random::roll(0), 0);
}

}  // namespace

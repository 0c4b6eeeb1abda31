// The game's one clock, system-backed or fixed for replayable runs.
#include "engine/base/Clock.h"

#include <chrono>
#include <cmath>
#include <mutex>

namespace engine {
namespace {

// Serves wall-clock and elapsed time from one mutex-guarded state that is either live or fixed.
// Once setFixed pins an epoch, time moves through advance alone, until useSystem returns reading
// to the system clocks. Both kinds of time test the same flag under the lock, so they switch
// together.
struct ClockState {
  std::mutex mutex;
  bool fixed = false;
  std::int64_t fixedEpoch = 0;
  double fixedElapsedSec = 0.0;
  std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();
};

ClockState& state() {
  static ClockState s;
  return s;
}

}  // namespace

std::int64_t Clock::wallSeconds() {
  std::lock_guard<std::mutex> lock(state().mutex);
  // Fractions add up before the floor: epoch 1000 and three advances of 0.4 give 1001.
  if (state().fixed)
    return state().fixedEpoch + static_cast<std::int64_t>(std::floor(state().fixedElapsedSec));
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::tm Clock::localTime() {
  // wallSeconds takes the mutex itself; locking here as well would deadlock, as std::mutex is not
  // recursive.
  const std::time_t t = static_cast<std::time_t>(wallSeconds());
  std::tm out{};
  localtime_r(&t, &out);
  return out;
}

double Clock::monotonicMs() {
  std::lock_guard<std::mutex> lock(state().mutex);
  if (state().fixed) return state().fixedElapsedSec * 1000.0;
  const auto d = std::chrono::steady_clock::now() - state().processStart;
  return std::chrono::duration<double, std::milli>(d).count();
}

void Clock::setFixed(std::int64_t epochSeconds) {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().fixed = true;
  state().fixedEpoch = epochSeconds;
  state().fixedElapsedSec = 0.0;
}

void Clock::advance(double seconds) {
  std::lock_guard<std::mutex> lock(state().mutex);
  // Zero and negative steps are dropped, so advance cannot move time backwards.
  if (state().fixed && seconds > 0) state().fixedElapsedSec += seconds;
}

void Clock::useSystem() {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().fixed = false;
}

bool Clock::isFixed() {
  std::lock_guard<std::mutex> lock(state().mutex);
  return state().fixed;
}

}  // namespace engine

// The game's one clock: wall-clock seconds, local calendar time and a
// monotonic millisecond clock. Tests and the headless runner fix it and
// advance it by hand, so every run can be replayed.
#pragma once

#include <cstdint>
#include <ctime>

namespace engine {

class Clock {
 public:
  // Seconds since the epoch (the profile's energy and login bookkeeping).
  static std::int64_t wallSeconds();
  // Local calendar time of wallSeconds() (the daily-reward day).
  static std::tm localTime();
  // Milliseconds since the process (or the fixed clock) started; monotonic,
  // double precision so sub-millisecond steps survive any session length.
  static double monotonicMs();

  // Fixes the clock: the wall clock reads `epochSeconds`, the monotonic one 0.
  // From then on only advance() moves either of them.
  static void setFixed(std::int64_t epochSeconds);
  // Moves a fixed clock forward; ignored while the clock follows the system.
  static void advance(double seconds);
  // Back to the system clocks (the default).
  static void useSystem();
  static bool isFixed();
};

}  // namespace engine

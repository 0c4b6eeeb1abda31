// Oscillator: the five waveforms (sine, square, saw, triangle, noise) as a
// phase accumulator, and Sweep, the pitch glide a sound follows over time.
#pragma once

#include <cstdint>

#include "assetgen/core/Rng.h"

namespace assetgen {

enum class Wave { Sine, Square, Saw, Triangle, Noise };

// A value gliding from `from` to `to` over `seconds`, then holding `to`.
// Exponential glides sound even across octaves; they need from, to > 0.
struct Sweep {
  double from = 440;
  double to = 440;
  double seconds = 0;
  bool exponential = true;

  static Sweep hold(double value) { return Sweep{value, value, 0, false}; }
  double at(double t) const;
};

class Oscillator {
 public:
  Oscillator(Wave wave, int sampleRate, uint64_t noiseSeed = 1);

  // Square duty cycle, 0.05..0.95 (0.5 = square, smaller = nasal pulse).
  void setPulseWidth(double duty);

  // The next sample at `freqHz`. Square and saw are band-limited at their
  // edges (polyBLEP) so high notes do not alias into whistles. Noise at a
  // frequency holds each random value for one period (gritty, pitched);
  // at 0 Hz or below it is plain white noise.
  float next(double freqHz);

 private:
  Wave wave_;
  double sampleRate_;
  double phase_ = 0;
  double duty_ = 0.5;
  float held_ = 0;
  bool haveHeld_ = false;
  Rng rng_;
};

}  // namespace assetgen

/*
 * Produces waveform samples from a phase that runs from 0 to 1 and advances by frequency over
 * sample rate, and evaluates glides. Since next only adds a step to the stored phase, the
 * frequency can change on every call without a jump in phase.
 */
#include "assetgen/synth/Oscillator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace assetgen {

double Sweep::at(double t) const {
  if (seconds <= 0 || t >= seconds) return to;
  if (t <= 0) return from;
  const double u = t / seconds;
  // Equal times give equal ratios: 100 to 400 passes 200 halfway. If either end is not positive,
  // the linear glide is used.
  if (exponential && from > 0 && to > 0) return from * std::pow(to / from, u);
  return from + (to - from) * u;
}

Oscillator::Oscillator(Wave wave, int sampleRate, uint64_t noiseSeed)
    : wave_(wave), sampleRate_(sampleRate), rng_(noiseSeed) {}

void Oscillator::setPulseWidth(double duty) { duty_ = std::clamp(duty, 0.05, 0.95); }

namespace {

// Smooths a unit step at phase 0 over one sample on each side.
double polyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

}  // namespace

float Oscillator::next(double freqHz) {
  // Limiting the step to half a cycle lets the single subtraction at the end bring phase_ back
  // below 1.
  const double dt = std::clamp(std::fabs(freqHz) / sampleRate_, 0.0, 0.5);
  double value = 0;
  switch (wave_) {
    case Wave::Sine:
      value = std::sin(2 * std::numbers::pi * phase_);
      break;
    case Wave::Saw:
      value = 2 * phase_ - 1 - (dt > 0 ? polyBlep(phase_, dt) : 0);
      break;
    case Wave::Square: {
      value = phase_ < duty_ ? 1.0 : -1.0;
      if (dt > 0) {
        value += polyBlep(phase_, dt);
        // The falling edge lies at duty_, so the phase is measured from there and wrapped into
        // 0..1.
        value -= polyBlep(std::fmod(phase_ + 1 - duty_, 1.0), dt);
      }
      break;
    }
    case Wave::Triangle:
      value = phase_ < 0.5 ? 4 * phase_ - 1 : 3 - 4 * phase_;
      break;
    case Wave::Noise:
      if (freqHz <= 0) return static_cast<float>(rng_.bipolar());
      if (!haveHeld_ || phase_ + dt >= 1.0) {
        held_ = static_cast<float>(rng_.bipolar());
        haveHeld_ = true;
      }
      value = held_;
      break;
  }
  phase_ += dt;
  if (phase_ >= 1.0) phase_ -= 1.0;
  return static_cast<float>(value);
}

}  // namespace assetgen

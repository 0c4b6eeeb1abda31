/*
 * Runs a two-pole recursive filter sample by sample: setCutoff derives the coefficients, and
 * process applies them to the last two inputs and outputs. The whole-sound helpers pass a buffer
 * through a fresh filter in place.
 */
#include "assetgen/synth/Filter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "assetgen/synth/Pcm.h"

namespace assetgen {

LowPass::LowPass(int sampleRate, double cutoffHz, double q) : sampleRate_(sampleRate), q_(q) {
  setCutoff(cutoffHz);
}

void LowPass::setCutoff(double cutoffHz) {
  // Staying below half the sample rate keeps w under pi; at 44100 Hz the ceiling is 19845 Hz.
  const double f = std::clamp(cutoffHz, 10.0, sampleRate_ * 0.45);
  const double w = 2 * std::numbers::pi * f / sampleRate_;
  const double alpha = std::sin(w) / (2 * q_);
  const double c = std::cos(w);
  const double a0 = 1 + alpha;
  b0_ = (1 - c) / 2 / a0;
  b1_ = (1 - c) / a0;
  b2_ = b0_;
  a1_ = -2 * c / a0;
  a2_ = (1 - alpha) / a0;
}

float LowPass::process(float x) {
  const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = y;
  return static_cast<float>(y);
}

void lowPass(std::vector<float>& sound, double cutoffHz) {
  LowPass low(kSampleRate, cutoffHz);
  for (float& s : sound) s = low.process(s);
}

void highPass(std::vector<float>& sound, double cutoffHz) {
  LowPass low(kSampleRate, cutoffHz);
  for (float& s : sound) s -= low.process(s);
}

}  // namespace assetgen

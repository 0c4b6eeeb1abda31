// Easing curves.
#include "engine/action/Easing.h"

#include <cmath>

#include "engine/math/MathUtil.h"

namespace engine::easing {

namespace {
// Maps a linear fraction t to an eased one, as plain functions without state. The curves run from
// 0 to 1, though back and elastic ones leave that range on the way.
constexpr float kBackOvershoot = 1.70158f;
constexpr float kTwoPi = 2.0f * kPi;
}  // namespace

// With rate 2, t = 0.5 gives 0.25.
float easeIn(float t, float rate) { return std::pow(t, rate); }

float easeOut(float t, float rate) { return std::pow(t, 1.0f / rate); }

float easeInOut(float t, float rate) {
  // Doubled so each half runs its own power curve; the two meet at 0.5.
  t *= 2.0f;
  if (t < 1.0f) return 0.5f * std::pow(t, rate);
  return 1.0f - 0.5f * std::pow(2.0f - t, rate);
}

float sineIn(float t) { return 1.0f - std::cos(t * kPi * 0.5f); }

float sineOut(float t) { return std::sin(t * kPi * 0.5f); }

float sineInOut(float t) { return -0.5f * (std::cos(kPi * t) - 1.0f); }

// The power alone would start at about 0.001 instead of 0.
float exponentialIn(float t) { return t == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f)); }

float exponentialOut(float t) { return t == 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t); }

// Dips below 0 first: t = 0.5 gives about -0.088.
float backIn(float t) { return t * t * ((kBackOvershoot + 1.0f) * t - kBackOvershoot); }

float backOut(float t) {
  t -= 1.0f;
  return t * t * ((kBackOvershoot + 1.0f) * t + kBackOvershoot) + 1.0f;
}

// Four parabolas that touch 1 where they join, with low points at 0.75, 0.9375 and 0.984375.
float bounceOut(float t) {
  if (t < 1.0f / 2.75f) return 7.5625f * t * t;
  if (t < 2.0f / 2.75f) {
    t -= 1.5f / 2.75f;
    return 7.5625f * t * t + 0.75f;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return 7.5625f * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  return 7.5625f * t * t + 0.984375f;
}

float elasticIn(float t, float period) {
  if (t == 0.0f || t == 1.0f) return t;
  // A quarter period of shift puts the sine at -1 where its argument t is 0, so the curve meets
  // its end value there.
  const float s = period / 4.0f;
  t -= 1.0f;
  return -std::pow(2.0f, 10.0f * t) * std::sin((t - s) * kTwoPi / period);
}

float elasticOut(float t, float period) {
  if (t == 0.0f || t == 1.0f) return t;
  const float s = period / 4.0f;
  return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * kTwoPi / period) + 1.0f;
}

float elasticInOut(float t, float period) {
  if (t == 0.0f || t == 1.0f) return t;
  const float s = period / 4.0f;
  t = t * 2.0f - 1.0f;
  if (t < 0.0f) return -0.5f * std::pow(2.0f, 10.0f * t) * std::sin((t - s) * kTwoPi / period);
  return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * kTwoPi / period) * 0.5f + 1.0f;
}

}  // namespace engine::easing

// Keyframe easing curves by number.
#include "armature/TweenEasing.h"

#include "engine/action/Easing.h"
#include "engine/armature/ArmatureData.h"

namespace engine {
namespace {

// Maps an easing number and a progress value to the eased progress used to blend two keyframes.
// The switch computes the polynomial curves here and takes the sine, back, bounce and elastic ones
// from the easing namespace; isValidTweenEasing() tells whether a number is in range.
float quadOut(float t) { return 1.0f - (1.0f - t) * (1.0f - t); }
float quadInOut(float t) { return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t); }
float cubicOut(float t) {
  const float u = 1.0f - t;
  return 1.0f - u * u * u;
}
// Two mirrored halves meet at 0.5: t = 0.25 gives 0.0625 and t = 0.75 gives 0.9375.
float cubicInOut(float t) {
  if (t < 0.5f) return 4.0f * t * t * t;
  const float u = 1.0f - t;
  return 1.0f - 4.0f * u * u * u;
}

}  // namespace

bool isValidTweenEasing(int easing) { return easing >= kTweenEasingStep && easing <= kMaxTweenEasing; }

float applyTweenEasing(int easing, float t) {
  switch (easing) {
    case kTweenEasingStep: return 0.0f;
    case 1: return easing::sineIn(t);
    case 2: return easing::sineOut(t);
    case 3: return easing::sineInOut(t);
    case 4: return t * t;
    case 5: return quadOut(t);
    case 6: return quadInOut(t);
    case 7: return t * t * t;
    case 8: return cubicOut(t);
    case 9: return cubicInOut(t);
    case 10: return easing::backIn(t);
    case 11: return easing::backOut(t);
    case 12: return easing::bounceOut(t);
    case 13: return easing::elasticOut(t, 0.3f);
    default: return t;
  }
}

}  // namespace engine

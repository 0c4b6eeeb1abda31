// TweenEasing: the keyframe easing numbers of armature files and the curves
// they stand for, so files name a curve with one small integer.
#pragma once

namespace engine {

// True for -1 (step) .. kMaxTweenEasing (ArmatureData.h).
bool isValidTweenEasing(int easing);

// Progress t in [0, 1] through curve `easing`: 0 linear; 1-3 sine in, out,
// in-out; 4-6 quadratic; 7-9 cubic; 10 back in; 11 back out; 12 bounce out;
// 13 elastic out. Step (-1) holds: 0 until the segment ends. Unknown numbers
// are linear.
float applyTweenEasing(int easing, float t);

}  // namespace engine

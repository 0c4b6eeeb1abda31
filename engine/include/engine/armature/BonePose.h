// BonePose: a bone's animated offsets from its setup pose at one instant, and
// how a timeline of keyframes is read at a time between them.
#pragma once

#include <vector>

#include "engine/armature/ArmatureData.h"

namespace engine {

struct BonePose {
  float x = 0.0f, y = 0.0f;            // added to the setup position
  float rotation = 0.0f;               // added, clockwise degrees
  float scaleX = 1.0f, scaleY = 1.0f;  // multiplied
  float opacity = 255.0f;              // 0..255

  static BonePose fromFrame(const FrameData& frame);
  // a at t = 0, b at t = 1 (t may overshoot for back and elastic curves).
  static BonePose lerp(const BonePose& a, const BonePose& b, float t);
  bool operator==(const BonePose&) const = default;
};

struct TimelineSample {
  BonePose pose;
  int keyframe = -1;  // the keyframe at or before the time (the first one before it starts); -1 when empty
};

// The pose of `frames` at `time` (movement frames). Between two keyframes
// the easing is `easingOverride` when it is a valid easing, else the earlier
// keyframe's own, else `movementEasing`. Before the first keyframe and after
// the last the nearest keyframe holds. No keyframes: the setup pose.
// `hint` is a guess at the keyframe (the one of the previous step): when it
// is right the search is skipped; a wrong one costs nothing but the check.
TimelineSample sampleTimeline(const std::vector<FrameData>& frames, double time, int movementEasing,
                              int easingOverride, int hint = -1);

}  // namespace engine

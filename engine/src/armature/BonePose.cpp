// Reading a bone's keyframes at a time.
#include "engine/armature/BonePose.h"

#include <algorithm>

#include "armature/TweenEasing.h"
#include "engine/math/MathUtil.h"

namespace engine {

// Turns a bone's keyframe list and a time into one pose. sampleTimeline() finds the keyframe in
// force, picks an easing number, bends the linear progress with applyTweenEasing() and lets lerp()
// blend towards the following keyframe. The list must be sorted by frame, since the hint test and
// the binary search both rely on it.
BonePose BonePose::fromFrame(const FrameData& frame) {
  return {frame.x, frame.y, frame.rotation, frame.scaleX, frame.scaleY, frame.opacity};
}

BonePose BonePose::lerp(const BonePose& a, const BonePose& b, float t) {
  return {lerpExact(a.x, b.x, t),           lerpExact(a.y, b.y, t),           lerpExact(a.rotation, b.rotation, t),
          lerpExact(a.scaleX, b.scaleX, t), lerpExact(a.scaleY, b.scaleY, t), lerpExact(a.opacity, b.opacity, t)};
}

TimelineSample sampleTimeline(const std::vector<FrameData>& frames, double time, int movementEasing,
                              int easingOverride, int hint) {
  TimelineSample sample;
  if (frames.empty()) return sample;
  // The last keyframe whose frame is not after `time`.
  const std::size_t count = frames.size();
  const auto h = static_cast<std::size_t>(hint);
  auto next = frames.end();
  // The hint is used only while it still brackets the time; a negative or stale one falls back to
  // the binary search.
  if (hint >= 0 && h < count && static_cast<double>(frames[h].frame) <= time &&
      (h + 1 == count || time < static_cast<double>(frames[h + 1].frame))) {
    next = frames.begin() + static_cast<std::ptrdiff_t>(h + 1);
  } else {
    next = std::upper_bound(frames.begin(), frames.end(), time,
                            [](double t, const FrameData& f) { return t < static_cast<double>(f.frame); });
  }
  // The time lies before the first keyframe, so that keyframe's pose is held.
  if (next == frames.begin()) {
    sample.keyframe = 0;
    sample.pose = BonePose::fromFrame(frames.front());
    return sample;
  }
  const auto current = next - 1;
  sample.keyframe = static_cast<int>(current - frames.begin());
  sample.pose = BonePose::fromFrame(*current);
  if (next == frames.end()) return sample;

  int easing = movementEasing;
  // A valid override wins, then the keyframe's own easing, then the movement's.
  if (isValidTweenEasing(easingOverride)) easing = easingOverride;
  else if (current->tweenEasing != kTweenEasingInherit) easing = current->tweenEasing;
  if (easing == kTweenEasingStep) return sample;

  // next is strictly later than the time, so span is above zero: keyframes 10 and 30 at time 15
  // give 5 / 20 = 0.25.
  const double span = static_cast<double>(next->frame - current->frame);
  const float progress = static_cast<float>((time - static_cast<double>(current->frame)) / span);
  sample.pose = BonePose::lerp(sample.pose, BonePose::fromFrame(*next), applyTweenEasing(easing, progress));
  return sample;
}

}  // namespace engine

// ScrollMotion: the small pieces scroll and page views share — telling a
// tap from a drag on a touch that began on one of their children, and easing
// the content from one offset to another (auto-scroll, bounce, page snap).
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/math/MathUtil.h"
#include "engine/math/Vec2.h"

namespace engine::ui {

// A finger that moves this far (design points) along a scrolling axis is
// dragging, not tapping: the container takes the touch from the child.
inline constexpr float kDragThreshold = 8.0f;
// Seconds the content takes to spring back inside its bounds, or onto a page.
inline constexpr float kBounceTime = 0.3f;

class DragGesture {
 public:
  void begin(const Vec2& point) {
    start_ = point;
    watching_ = true;
    dragging_ = false;
  }
  // Becomes a drag once the finger passed the threshold along an enabled axis.
  bool update(const Vec2& point, bool horizontal, bool vertical) {
    if (!watching_ || dragging_) return dragging_;
    const Vec2 d = point - start_;
    const float along = horizontal && vertical ? d.length()
                        : horizontal           ? std::fabs(d.x)
                        : vertical             ? std::fabs(d.y)
                                               : 0.0f;
    dragging_ = along > kDragThreshold;
    return dragging_;
  }
  void end() { watching_ = dragging_ = false; }
  // Where the finger went down.
  const Vec2& start() const { return start_; }
  bool isWatching() const { return watching_; }
  bool isDragging() const { return dragging_; }

 private:
  Vec2 start_;
  bool watching_ = false;
  bool dragging_ = false;
};

// Moves an offset from `from` to `to` over `duration` seconds, linearly or
// slowing down towards the end ("attenuated"). Ends exactly on `to`.
class OffsetTween {
 public:
  void start(const Vec2& from, const Vec2& to, float duration, bool attenuated) {
    from_ = from;
    to_ = to;
    duration_ = std::max(0.0f, duration);
    elapsed_ = 0;
    attenuated_ = attenuated;
    active_ = true;
  }
  void stop() { active_ = false; }
  bool isActive() const { return active_; }
  const Vec2& target() const { return to_; }
  // The offset after `dt` more seconds; inactive once it arrives.
  Vec2 step(float dt) {
    elapsed_ += std::max(0.0f, dt);
    // Frame times that add up to the duration count as arrived.
    if (elapsed_ + kArrivalEpsilon >= duration_) {
      active_ = false;
      return to_;
    }
    float t = static_cast<float>(elapsed_ / duration_);
    if (attenuated_) t = 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);  // cubic ease-out
    return from_.lerp(to_, t);
  }

 private:
  static constexpr double kArrivalEpsilon = 1e-5;
  Vec2 from_, to_;
  double duration_ = 0, elapsed_ = 0;
  bool attenuated_ = false;
  bool active_ = false;
};

}  // namespace engine::ui

// One finger (or the mouse button) on the screen, from the moment it goes down
// until it lifts or is cancelled: its id, where it started, where it was and
// where it is, in design coordinates with y pointing up.
#pragma once

#include "engine/math/Vec2.h"

namespace engine {

// The one place the touch code names its point type.
using TouchPoint = Vec2;

// Values match the widget toolkit's touch-event codes (began 0 ... cancelled 3).
enum class TouchPhase { Began = 0, Moved = 1, Ended = 2, Cancelled = 3 };

// The mouse is always touch 0; fingers get small ids of their own.
inline constexpr int kMouseTouchId = 0;

class Touch {
 public:
  // A touch that has just begun at `location`.
  Touch(int id, TouchPoint location);

  int getId() const { return id_; }
  TouchPhase getPhase() const { return phase_; }
  // Where the touch is now, where it was one event ago, and where it went down.
  TouchPoint getLocation() const { return location_; }
  TouchPoint getPreviousLocation() const { return previous_; }
  TouchPoint getStartLocation() const { return start_; }
  // Movement since the previous event.
  TouchPoint getDelta() const;

 private:
  friend class TouchDispatcher;
  // The dispatcher moves the touch on as events arrive.
  void update(TouchPhase phase, TouchPoint location);

  int id_;
  TouchPhase phase_ = TouchPhase::Began;
  TouchPoint location_;
  TouchPoint previous_;
  TouchPoint start_;
};

}  // namespace engine

// A touch's locations as events move it on.
#include "engine/input/Touch.h"

namespace engine {

Touch::Touch(int id, TouchPoint location) : id_(id), location_(location), previous_(location), start_(location) {}

TouchPoint Touch::getDelta() const {
  TouchPoint delta = location_;
  delta.x -= previous_.x;
  delta.y -= previous_.y;
  return delta;
}

void Touch::update(TouchPhase phase, TouchPoint location) {
  phase_ = phase;
  previous_ = location_;
  location_ = location;
}

}  // namespace engine

// Speed.
#include "engine/action/Speed.h"

#include <cmath>

#include "engine/base/CreateFunc.h"
#include "engine/base/Log.h"

namespace engine {

// Wraps one action together with a speed factor and passes start and stop on to it; copies and
// reversals wrap a new inner action at the same speed.
Speed* Speed::create(Action* action, float speed) { return createAutoreleased<Speed>(action, speed); }

bool Speed::init(Action* action, float speed) {
  WF_ASSERT(action != nullptr, "Speed: action is null");
  if (!action) return false;
  inner_.reset(action);
  setSpeed(speed);
  return true;
}

// Zero, negative, infinite and NaN speeds all become 0, so speed_ is finite and not negative.
void Speed::setSpeed(float speed) { speed_ = std::isfinite(speed) && speed > 0.0f ? speed : 0.0f; }

Speed* Speed::clone() const { return create(inner_->clone(), speed_); }

Speed* Speed::reverse() const {
  Action* back = inner_->reverse();
  return back ? create(back, speed_) : nullptr;
}

void Speed::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  inner_->startWithTarget(target);
}

void Speed::stop() {
  inner_->stop();
  Action::stop();
}

}  // namespace engine

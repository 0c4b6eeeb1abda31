// ProgressTo and ProgressFromTo.
#include "engine/render/ProgressActions.h"

#include "engine/base/CreateFunc.h"
#include "engine/base/Log.h"
#include "engine/math/MathUtil.h"
#include "engine/render/ProgressTimer.h"

namespace engine {

// Moves a ProgressTimer's percentage between two values as the action's progress t advances.
// ProgressTo takes its starting value from the timer when it starts, while ProgressFromTo uses a
// fixed one; both share the same update.
ProgressTo* ProgressTo::create(float duration, float percentage) {
  return createAutoreleased<ProgressTo>(duration, percentage);
}

bool ProgressTo::init(float duration, float percentage) {
  to_ = percentage;
  return ActionInterval::init(duration);
}

ProgressTo* ProgressTo::clone() const { return create(duration_, to_); }

void ProgressTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // A target of another type leaves timer_ null, and update then does nothing.
  timer_ = dynamic_cast<ProgressTimer*>(target);
  WF_ASSERT(timer_ != nullptr, "ProgressTo runs only on a ProgressTimer");
  from_ = timer_ ? timer_->getPercentage() : 0.0f;
}

void ProgressTo::update(float t) {
  if (timer_ && target_) timer_->setPercentage(lerpExact(from_, to_, t));
}

ProgressFromTo* ProgressFromTo::create(float duration, float from, float to) {
  return createAutoreleased<ProgressFromTo>(duration, from, to);
}

bool ProgressFromTo::init(float duration, float from, float to) {
  start_ = from;
  return ProgressTo::init(duration, to);
}

ProgressFromTo* ProgressFromTo::clone() const { return create(duration_, start_, to_); }

ProgressFromTo* ProgressFromTo::reverse() const { return create(duration_, to_, start_); }

void ProgressFromTo::startWithTarget(Node* target) {
  ProgressTo::startWithTarget(target);
  // Has to follow the base call, which fills from_ with the timer's current percentage.
  from_ = start_;
}

}  // namespace engine

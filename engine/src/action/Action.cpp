// The action base classes.
#include "engine/action/Action.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scheduler/Scheduler.h"

namespace engine {

// Gives every kind of action its default life cycle. startWithTarget() records the node and resets
// progress, step() turns elapsed time into a fraction from 0 to 1 and hands it to update(), and
// stop() drops the target. originalTarget_ survives stop(), which lets ActionManager still find
// the action's list.
void Action::reportNoReverse() { WF_ASSERT(false, "reverse() is not defined for this action"); }

Action* Action::reverse() const {
  reportNoReverse();
  return nullptr;
}

void Action::startWithTarget(Node* target) {
  target_ = target;
  originalTarget_ = target;
}

void Action::stop() { target_ = nullptr; }

void Action::update(float) {}

void FiniteTimeAction::setDuration(float duration) {
  duration_ = std::isfinite(duration) && duration > 0.0f ? duration : 0.0f;
}

FiniteTimeAction* FiniteTimeAction::reverse() const {
  reportNoReverse();
  return nullptr;
}

bool ActionInterval::init(float duration) {
  setDuration(duration);
  return true;
}

void ActionInterval::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  elapsed_ = 0.0;
  stepped_ = false;
}

// Needs at least one step, so even a zero-length action gets its update(1) before it counts as
// done.
bool ActionInterval::isDone() const { return stepped_ && elapsed_ + Scheduler::kTimeEpsilon >= duration_; }

float ActionInterval::progress() const {
  // Also keeps a zero duration from reaching the division below.
  if (elapsed_ + Scheduler::kTimeEpsilon >= duration_) return 1.0f;
  return static_cast<float>(std::clamp(elapsed_ / duration_, 0.0, 1.0));
}

void ActionInterval::step(float dt) {
  stepped_ = true;
  // A negative, infinite or NaN step adds no time, but still updates at the current progress.
  if (std::isfinite(dt) && dt > 0.0f) elapsed_ += dt;
  update(progress());
}

ActionInterval* ActionInterval::reverse() const {
  reportNoReverse();
  return nullptr;
}

void ActionInstant::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  done_ = false;
}

void ActionInstant::step(float) {
  done_ = true;
  update(1.0f);
}

}  // namespace engine

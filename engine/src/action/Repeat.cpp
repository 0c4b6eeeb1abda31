// Repeat and RepeatForever.
#include "engine/action/Repeat.h"

#include <algorithm>

#include "engine/base/CreateFunc.h"
#include "engine/base/Log.h"
#include "engine/scheduler/Scheduler.h"

namespace engine {

// Plays an action several times or without end. Repeat maps its own progress onto consecutive runs
// and drives the inner action through update(), whereas RepeatForever steps the inner action and
// restarts it when done. Both start the inner action afresh for every run, so it reads the node's
// current state again.
Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) { return createAutoreleased<Repeat>(action, times); }

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
  WF_ASSERT(action != nullptr, "Repeat: action is null");
  if (!action) return false;
  inner_.reset(action);
  times_ = times;
  // Multiplied in double, so rounding happens only once, on the final total.
  return ActionInterval::init(static_cast<float>(static_cast<double>(action->getDuration()) * times));
}

Repeat* Repeat::clone() const { return create(inner_->clone(), times_); }

Repeat* Repeat::reverse() const {
  FiniteTimeAction* back = inner_->reverse();
  return back ? create(back, times_) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  completed_ = 0;
  innerStarted_ = false;
}

void Repeat::stop() {
  // Between runs the inner action has already been stopped, so it is not stopped again.
  if (innerStarted_) inner_->stop();
  innerStarted_ = false;
  ActionInterval::stop();
}

void Repeat::update(float t) {
  // At the end all remaining runs are completed regardless of rounding, so none is lost, even with
  // a zero duration.
  const bool finishing = t >= 1.0f;
  const double length = inner_->getDuration();
  const double now = finishing ? duration_ : std::max(0.0, static_cast<double>(t) * duration_);
  // One large step may cover several runs. With 3 runs of length 2, t = 0.75 means time 4.5: two
  // runs finish and the third is updated at 0.25.
  while (completed_ < times_) {
    if (!innerStarted_) {
      inner_->startWithTarget(target_);
      innerStarted_ = true;
    }
    const double runStart = completed_ * length;
    if (finishing || now + Scheduler::kTimeEpsilon >= runStart + length) {
      // Cleared before the last update, so a stop() reached from inside it leaves the inner stop
      // to the line below.
      innerStarted_ = false;
      ++completed_;
      inner_->update(1.0f);
      inner_->stop();
      continue;
    }
    // A zero length always takes the branch above, so the divisor is positive here.
    inner_->update(static_cast<float>(std::clamp((now - runStart) / length, 0.0, 1.0)));
    break;
  }
}

RepeatForever* RepeatForever::create(ActionInterval* action) { return createAutoreleased<RepeatForever>(action); }

bool RepeatForever::init(ActionInterval* action) {
  WF_ASSERT(action != nullptr, "RepeatForever: action is null");
  if (!action) return false;
  inner_.reset(action);
  return true;
}

RepeatForever* RepeatForever::clone() const { return create(inner_->clone()); }

RepeatForever* RepeatForever::reverse() const {
  ActionInterval* back = inner_->reverse();
  return back ? create(back) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  inner_->startWithTarget(target);
}

void RepeatForever::stop() {
  inner_->stop();
  Action::stop();
}

void RepeatForever::step(float dt) {
  inner_->step(dt);
  for (int runs = 0; inner_->isDone() && runs < kMaxRunsPerStep; ++runs) {
    // Time beyond the end goes into the next run to keep the rhythm. With length 1 and a step of
    // 2.5, two runs finish and the third starts at 0.5.
    const double over = static_cast<double>(inner_->getElapsed()) - inner_->getDuration();
    inner_->stop();
    inner_->startWithTarget(target_);
    // A zero-length action would never use up the leftover, so it runs once per step.
    if (inner_->getDuration() <= Scheduler::kTimeEpsilon || over <= Scheduler::kTimeEpsilon) break;
    inner_->step(static_cast<float>(over));
  }
}

}  // namespace engine

// Sequence.
#include "engine/action/Sequence.h"

#include <algorithm>

#include "engine/base/CreateFunc.h"
#include "engine/base/Log.h"
#include "engine/scheduler/Scheduler.h"

namespace engine {

// Plays its actions one after another as a single interval. init lays the parts end to end and
// notes where each begins; update turns the overall progress into elapsed time and moves a cursor
// through the parts, starting, finishing and stopping them. startWithTarget rewinds that cursor,
// so it comes before the updates of each run.
Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
  return createAutoreleased<Sequence>(actions);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
  const bool complete = std::none_of(actions.begin(), actions.end(), [](FiniteTimeAction* a) { return !a; });
  WF_ASSERT(complete, "Sequence: an action is null");
  if (!complete) return false;
  double total = 0.0;
  for (FiniteTimeAction* action : actions) {
    actions_.pushBack(action);
    starts_.push_back(total);
    total += action->getDuration();
  }
  return ActionInterval::init(static_cast<float>(total));
}

Sequence* Sequence::clone() const {
  std::vector<FiniteTimeAction*> copies;
  for (FiniteTimeAction* action : actions_) copies.push_back(action->clone());
  return create(copies);
}

Sequence* Sequence::reverse() const {
  std::vector<FiniteTimeAction*> reversed;
  for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
    FiniteTimeAction* back = (*it)->reverse();
    if (!back) return nullptr;
    reversed.push_back(back);
  }
  return create(reversed);
}

void Sequence::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // No part starts here: update starts each when its turn comes, so a TintTo reads the colour its
  // predecessor left.
  current_ = 0;
  currentStarted_ = false;
}

void Sequence::stop() {
  // Stopped early (by an enclosing action): the running part stops too.
  if (currentStarted_ && current_ < actions_.size()) actions_.at(current_)->stop();
  currentStarted_ = false;
  ActionInterval::stop();
}

void Sequence::update(float t) {
  const bool finishing = t >= 1.0f;
  const double now = finishing ? duration_ : std::max(0.0, static_cast<double>(t) * duration_);
  while (current_ < actions_.size()) {
    FiniteTimeAction* action = actions_.at(current_);
    if (!currentStarted_) {
      action->startWithTarget(target_);
      currentStarted_ = true;
    }
    const double start = starts_[current_];
    const double length = action->getDuration();
    if (finishing || now + Scheduler::kTimeEpsilon >= start + length) {
      // Marked done before the final update, so a stop() called from inside it does not stop this
      // part as well.
      currentStarted_ = false;
      ++current_;
      action->update(1.0f);
      action->stop();
      continue;
    }
    // With durations 1 and 2, t = 0.5 gives now = 1.5: the first part ends and the second gets
    // (1.5 - 1) / 2 = 0.25.
    action->update(static_cast<float>(std::clamp((now - start) / length, 0.0, 1.0)));
    break;
  }
}

}  // namespace engine

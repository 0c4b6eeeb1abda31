// Spawn.
#include "engine/action/Spawn.h"

#include <algorithm>

#include "engine/base/CreateFunc.h"
#include "engine/base/Log.h"
#include "engine/scheduler/Scheduler.h"

namespace engine {

// Runs its actions side by side as one interval as long as the longest of them. startWithTarget
// starts all parts together, and update gives each its own progress from the shared elapsed time.
// The finished_ flags, one per action, keep a part that ended early from being updated or stopped
// again.
Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) { return createAutoreleased<Spawn>(actions); }

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
  const bool complete = std::none_of(actions.begin(), actions.end(), [](FiniteTimeAction* a) { return !a; });
  WF_ASSERT(complete, "Spawn: an action is null");
  if (!complete) return false;
  float longest = 0.0f;
  for (FiniteTimeAction* action : actions) {
    actions_.pushBack(action);
    longest = std::max(longest, action->getDuration());
  }
  // Sized along with actions_, because update and stop index both lists with the same i.
  finished_.assign(actions_.size(), false);
  return ActionInterval::init(longest);
}

Spawn* Spawn::clone() const {
  std::vector<FiniteTimeAction*> copies;
  for (FiniteTimeAction* action : actions_) copies.push_back(action->clone());
  return create(copies);
}

Spawn* Spawn::reverse() const {
  std::vector<FiniteTimeAction*> reversed;
  for (FiniteTimeAction* action : actions_) {
    FiniteTimeAction* back = action->reverse();
    // One part that cannot be reversed makes the whole group irreversible.
    if (!back) return nullptr;
    reversed.push_back(back);
  }
  return create(reversed);
}

void Spawn::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  finished_.assign(actions_.size(), false);
  for (FiniteTimeAction* action : actions_) action->startWithTarget(target);
}

void Spawn::stop() {
  for (std::size_t i = 0; i < actions_.size(); ++i) {
    if (!finished_[i]) actions_.at(i)->stop();
    // A second stop() then leaves the parts alone.
    finished_[i] = true;
  }
  ActionInterval::stop();
}

void Spawn::update(float t) {
  const bool finishing = t >= 1.0f;
  const double now = finishing ? duration_ : std::max(0.0, static_cast<double>(t) * duration_);
  for (std::size_t i = 0; i < actions_.size(); ++i) {
    if (finished_[i]) continue;
    FiniteTimeAction* action = actions_.at(i);
    const double length = action->getDuration();
    // A part of length 0 ends here on the first update, so the division below does not meet a
    // zero.
    if (finishing || now + Scheduler::kTimeEpsilon >= length) {
      finished_[i] = true;
      action->update(1.0f);
      action->stop();
    } else {
      // With lengths 1 and 4, t = 0.5 gives now = 2: the first part is finished and the second
      // gets 2 / 4 = 0.5.
      action->update(static_cast<float>(std::clamp(now / length, 0.0, 1.0)));
    }
  }
}

}  // namespace engine

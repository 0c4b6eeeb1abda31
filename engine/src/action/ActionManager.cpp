// ActionManager: per-target action lists, stepping, pausing and safe removal.
#include "engine/action/ActionManager.h"

#include <algorithm>
#include <utility>

#include "engine/action/Action.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scheduler/Scheduler.h"

namespace engine {

// Keeps a list of running actions for each target node and steps them from one scheduler callback.
// targets_ owns the entries in stepping order, while byTarget_ finds the current entry of a node.
// Actions may add or remove others while being stepped, so removal only empties a slot or retires
// an entry, and sweep() compacts the lists before and after a pass. Each listed action is retained
// once and released on removal.
struct ActionManager::TargetEntry {
  // Not retained here; update() holds a reference only while it steps this entry.
  Node* target = nullptr;
  bool paused = false;
  // Set once the entry has left byTarget_. It stays in targets_ until the sweep, so a running
  // update() can still use its pointer.
  bool retired = false;
  // Retained; a removed slot is null until the next sweep.
  std::vector<Action*> actions;
  // Counts the filled slots; actions.size() also includes emptied ones.
  std::size_t live = 0;
};

ActionManager::ActionManager(Scheduler& scheduler) : scheduler_(scheduler) {
  scheduler_.scheduleUpdate(static_cast<const void*>(this), Scheduler::kPrioritySystem, false,
                            [this](float dt) { update(dt); });
}

ActionManager::~ActionManager() {
  // The scheduled callback captures this, so it must go before the members do.
  scheduler_.unscheduleUpdate(static_cast<const void*>(this));
  removeAllActions();
}

ActionManager::TargetEntry* ActionManager::find(const Node* target) const {
  auto it = byTarget_.find(target);
  return it == byTarget_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
  WF_ASSERT(action != nullptr && target != nullptr, "addAction needs an action and a target");
  if (!action || !target) return;
  TargetEntry* entry = find(target);
  if (!entry) {
    auto created = std::make_unique<TargetEntry>();
    created->target = target;
    // The paused argument counts only for a new entry; a target that already has actions keeps its
    // current state.
    created->paused = paused;
    entry = created.get();
    targets_.push_back(std::move(created));
    byTarget_[target] = entry;
  }
  const bool running = std::find(entry->actions.begin(), entry->actions.end(), action) != entry->actions.end();
  WF_ASSERT(!running, "addAction: the action is already running on this target");
  if (running) return;
  action->retain();
  entry->actions.push_back(action);
  ++entry->live;
  action->startWithTarget(target);
}

void ActionManager::removeAt(TargetEntry& entry, std::size_t index) {
  // Emptied, not erased, so indexes held by a running update() stay valid. If the first of three
  // actions removes the second, the third is still found at index 2.
  Action* action = std::exchange(entry.actions[index], nullptr);
  if (!action) return;
  --entry.live;
  needsSweep_ = true;
  retireIfEmpty(entry);
  // Released last, because this can destroy the action and run code that calls back into the
  // manager, which must find the books already in order.
  action->release();
}

void ActionManager::retireIfEmpty(TargetEntry& entry) {
  if (entry.live != 0 || entry.retired) return;
  entry.retired = true;
  // From here on, a new action for the same node gets a fresh entry.
  byTarget_.erase(entry.target);
  needsSweep_ = true;
}

void ActionManager::removeAction(Action* action) {
  if (!action) return;
  // The original target is used because stop() clears the current one.
  TargetEntry* entry = find(action->getOriginalTarget());
  if (!entry) return;
  auto it = std::find(entry->actions.begin(), entry->actions.end(), action);
  if (it != entry->actions.end()) removeAt(*entry, static_cast<std::size_t>(it - entry->actions.begin()));
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  WF_ASSERT(tag != Action::INVALID_TAG, "removeActionByTag: invalid tag");
  TargetEntry* entry = find(target);
  if (!entry) return;
  for (std::size_t i = 0; i < entry->actions.size(); ++i) {
    if (entry->actions[i] && entry->actions[i]->getTag() == tag) {
      removeAt(*entry, i);
      return;
    }
  }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
  WF_ASSERT(tag != Action::INVALID_TAG, "removeAllActionsByTag: invalid tag");
  TargetEntry* entry = find(target);
  if (!entry) return;
  // A release can empty the whole entry, so retirement is checked before each slot.
  for (std::size_t i = 0; i < entry->actions.size() && !entry->retired; ++i) {
    if (entry->actions[i] && entry->actions[i]->getTag() == tag) removeAt(*entry, i);
  }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  TargetEntry* entry = find(target);
  if (!entry) return;
  // Retire first, so releases that destroy objects find nothing left to remove.
  std::vector<Action*> actions;
  actions.swap(entry->actions);
  entry->live = 0;
  retireIfEmpty(*entry);
  for (Action* action : actions) {
    if (action) action->release();
  }
}

void ActionManager::removeAllActions() {
  // Indexed because a release may run code that adds targets, which would invalidate iterators.
  for (std::size_t i = 0; i < targets_.size(); ++i) {
    if (!targets_[i]->retired) removeAllActionsFromTarget(targets_[i]->target);
  }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  WF_ASSERT(tag != Action::INVALID_TAG, "getActionByTag: invalid tag");
  const TargetEntry* entry = find(target);
  if (!entry) return nullptr;
  for (Action* action : entry->actions) {
    if (action && action->getTag() == tag) return action;
  }
  return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
  const TargetEntry* entry = find(target);
  return entry ? entry->live : 0;
}

void ActionManager::pauseTarget(Node* target) {
  if (TargetEntry* entry = find(target)) entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
  if (TargetEntry* entry = find(target)) entry->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
  const TargetEntry* entry = find(target);
  return entry && entry->paused;
}

void ActionManager::update(float dt) {
  // A nested call from inside an action would step actions twice and sweep entries still in use.
  if (updating_) return;
  if (needsSweep_) sweep();
  updating_ = true;
  // Both counts are taken up front, so targets and actions added during this pass wait for the
  // next one.
  const std::size_t targetCount = targets_.size();
  for (std::size_t i = 0; i < targetCount; ++i) {
    TargetEntry* entry = targets_[i].get();
    if (entry->retired || entry->paused) continue;
    // An action may detach its own node; this reference keeps the node alive until its list is
    // done.
    const RefPtr<Node> keepTarget(entry->target);
    const std::size_t actionCount = entry->actions.size();
    // The size is checked again because removing all actions swaps the list for an empty one.
    // Pausing the target also ends its turn at once.
    for (std::size_t j = 0; j < actionCount && j < entry->actions.size() && !entry->paused; ++j) {
      Action* action = entry->actions[j];
      if (!action) continue;
      const RefPtr<Action> keepAction(action);
      action->step(dt);
      // Still ours (not removed from inside its own step) and finished?
      if (j < entry->actions.size() && entry->actions[j] == action && action->isDone()) {
        action->stop();
        // stop() can run outside code too, so the slot is checked again before removal.
        if (j < entry->actions.size() && entry->actions[j] == action) removeAt(*entry, j);
      }
    }
  }
  updating_ = false;
  if (needsSweep_) sweep();
}

void ActionManager::sweep() {
  needsSweep_ = false;
  std::erase_if(targets_, [](const std::unique_ptr<TargetEntry>& e) { return e->retired; });
  for (auto& entry : targets_) std::erase(entry->actions, nullptr);
}

// ---- the default instance ----

namespace {
ActionManager* installedManager = nullptr;
}  // namespace

ActionManager& defaultActionManager() {
  if (installedManager) return *installedManager;
  // Never destroyed, like the built-in scheduler it runs on.
  static ActionManager* builtin = new ActionManager(defaultScheduler());
  return *builtin;
}

// Returns the previously installed manager, or null, so the caller can put it back. Ownership
// stays with the caller.
ActionManager* setDefaultActionManager(ActionManager* manager) { return std::exchange(installedManager, manager); }

}  // namespace engine

// ActionManager: runs the actions of every node. It is a per-frame update of
// its scheduler at the system priority (before everything else), so actions
// follow the time scale. Actions of a paused target do not advance.
//
// The manager retains each action until it finishes or is removed, and
// retains a target only while its actions are being stepped: a node that dies
// takes its actions with it (its destructor removes them). Removing actions
// -- even the one being stepped, from a CallFunc inside it -- is safe at any
// time; removed actions are released without stop(), which only finished
// actions receive. Actions added while the manager steps start next frame.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;
class Scheduler;

class ActionManager {
 public:
  explicit ActionManager(Scheduler& scheduler);
  ~ActionManager();
  ActionManager(const ActionManager&) = delete;
  ActionManager& operator=(const ActionManager&) = delete;

  // Starts `action` on `target` at once (startWithTarget). `paused` applies
  // when the target has no running actions; otherwise its state holds.
  void addAction(Action* action, Node* target, bool paused);

  void removeAction(Action* action);
  // The first action of `target` with `tag` / every one.
  void removeActionByTag(int tag, Node* target);
  void removeAllActionsByTag(int tag, Node* target);
  void removeAllActionsFromTarget(Node* target);
  void removeAllActions();

  Action* getActionByTag(int tag, const Node* target) const;
  std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;

  void pauseTarget(Node* target);
  void resumeTarget(Node* target);
  bool isTargetPaused(const Node* target) const;

  // Steps every action of every unpaused target by `dt`.
  void update(float dt);

 private:
  struct TargetEntry;

  TargetEntry* find(const Node* target) const;
  void removeAt(TargetEntry& entry, std::size_t index);
  void retireIfEmpty(TargetEntry& entry);
  void sweep();

  Scheduler& scheduler_;
  bool updating_ = false;
  bool needsSweep_ = false;
  // In the order targets first ran an action, so stepping order is reproducible.
  std::vector<std::unique_ptr<TargetEntry>> targets_;
  std::unordered_map<const Node*, TargetEntry*> byTarget_;
};

// The action manager nodes use: the one installed with
// setDefaultActionManager (the director's), else a built-in one that runs on
// defaultScheduler() as it was when first asked for.
ActionManager& defaultActionManager();
// Installs `manager` (null = the built-in one); returns the previous one.
ActionManager* setDefaultActionManager(ActionManager* manager);

}  // namespace engine

// The action base classes. An action changes its target node over time; the
// action manager steps it once per frame until it is done.
//
//   Action            tag, target, step(dt), update(t), clone(), reverse()
//   FiniteTimeAction  an action with a duration
//   ActionInterval    time-driven: t = elapsed / duration, clamped to [0, 1]
//   ActionInstant     done on its first step
//
// Timing: time counts from the moment an action is run. Each step adds the
// frame's dt; an interval action is done once its elapsed time reaches the
// duration (within Scheduler::kTimeEpsilon), and its last update is exactly
// update(1), so end states are exact. A duration of 0 completes on the first step.
//
// A custom interval action overrides update(t), clone() and usually
// startWithTarget(); see docs/engine.md.
#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
 public:
  static constexpr int INVALID_TAG = -1;

  // An autoreleased copy that has not started.
  virtual Action* clone() const = 0;
  // An autoreleased action playing this one backwards, or null (logged as an
  // assertion) for actions that have no reverse.
  virtual Action* reverse() const;

  virtual bool isDone() const { return true; }
  // Binds the action to `target` and captures its start state; the action
  // manager calls this when the action is run.
  virtual void startWithTarget(Node* target);
  // Called once when the action finishes; releases the target binding.
  virtual void stop();
  // Advances by `dt` seconds; the action manager calls this every frame.
  virtual void step(float dt) = 0;
  // Applies progress `t` (0 at the start, 1 at the end; eases may overshoot).
  virtual void update(float t);

  Node* getTarget() const { return target_; }
  void setTarget(Node* target) { target_ = target; }
  // The node the action was run on; kept after stop().
  Node* getOriginalTarget() const { return originalTarget_; }
  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

 protected:
  Action() = default;
  static void reportNoReverse();

  Node* target_ = nullptr;
  Node* originalTarget_ = nullptr;

 private:
  int tag_ = INVALID_TAG;
};

class FiniteTimeAction : public Action {
 public:
  float getDuration() const { return duration_; }
  // Negative and non-finite durations count as 0.
  void setDuration(float duration);

  FiniteTimeAction* clone() const override = 0;
  FiniteTimeAction* reverse() const override;

 protected:
  float duration_ = 0.0f;
};

class ActionInterval : public FiniteTimeAction {
 public:
  bool init(float duration);

  float getElapsed() const { return static_cast<float>(elapsed_); }
  bool isDone() const override;
  void startWithTarget(Node* target) override;
  void step(float dt) override;

  ActionInterval* clone() const override = 0;
  ActionInterval* reverse() const override;

 protected:
  // Progress for the elapsed time: exactly 1 once the duration is reached.
  float progress() const;

  double elapsed_ = 0.0;
  bool stepped_ = false;
};

class ActionInstant : public FiniteTimeAction {
 public:
  bool init() { return true; }

  bool isDone() const override { return done_; }
  void startWithTarget(Node* target) override;
  void step(float dt) override;

  ActionInstant* clone() const override = 0;
  // Instants are their own reverse unless they say otherwise.
  ActionInstant* reverse() const override { return clone(); }

 private:
  bool done_ = false;
};

}  // namespace engine

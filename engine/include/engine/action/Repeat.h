// Repeat and RepeatForever: run an action again and again, restarting it from
// the node's state at the end of each run.
#pragma once

#include "engine/action/Action.h"
#include "engine/base/RefPtr.h"

namespace engine {

// `times` runs of a finite action; 0 runs does nothing.
class Repeat : public ActionInterval {
 public:
  static Repeat* create(FiniteTimeAction* action, unsigned times);
  bool init(FiniteTimeAction* action, unsigned times);

  FiniteTimeAction* getInnerAction() const { return inner_.get(); }
  unsigned getTimes() const { return times_; }
  // Runs completed since the start.
  unsigned getCompletedRuns() const { return completed_; }

  Repeat* clone() const override;
  Repeat* reverse() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 private:
  RefPtr<FiniteTimeAction> inner_;
  unsigned times_ = 0;
  unsigned completed_ = 0;
  bool innerStarted_ = false;
};

// Runs an interval action until stopped. Time left over at the end of a run
// carries into the next, so the rhythm does not drift; at most
// kMaxRunsPerStep runs complete in one step (an action of 0 seconds runs once per step).
class RepeatForever : public Action {
 public:
  static constexpr int kMaxRunsPerStep = 64;

  static RepeatForever* create(ActionInterval* action);
  bool init(ActionInterval* action);

  ActionInterval* getInnerAction() const { return inner_.get(); }

  RepeatForever* clone() const override;
  RepeatForever* reverse() const override;
  bool isDone() const override { return false; }
  void startWithTarget(Node* target) override;
  void stop() override;
  void step(float dt) override;

 private:
  RefPtr<ActionInterval> inner_;
};

}  // namespace engine

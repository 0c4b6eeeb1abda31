// Sequence: runs finite actions one after the other. Each starts when the
// previous one ends (capturing the node's state at that moment); instant
// actions fire at their place in time. Sequences nest.
//
// An ease that overshoots (back, elastic) is meant for single actions: over a
// Sequence its progress is clamped to [0, 1] and the sequence never runs backwards.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/action/Action.h"
#include "engine/base/RefVector.h"

namespace engine {

class Sequence : public ActionInterval {
 public:
  // Null when any action is null (a failed create upstream).
  static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
  static Sequence* create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
  }
  template <class... More>
  static Sequence* create(FiniteTimeAction* first, More*... more) {
    return create(std::vector<FiniteTimeAction*>{first, more...});
  }
  bool init(const std::vector<FiniteTimeAction*>& actions);

  const RefVector<FiniteTimeAction>& getActions() const { return actions_; }

  Sequence* clone() const override;
  // The reversed actions in reverse order; null when one has no reverse.
  Sequence* reverse() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 private:
  RefVector<FiniteTimeAction> actions_;
  std::vector<double> starts_;  // start time of each action within the sequence
  std::size_t current_ = 0;     // the first action not finished yet
  bool currentStarted_ = false;
};

}  // namespace engine

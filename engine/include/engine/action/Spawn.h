// Spawn: runs finite actions at the same time; it lasts as long as the
// longest, and each shorter one ends (exactly) at its own duration.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/action/Action.h"
#include "engine/base/RefVector.h"

namespace engine {

class Spawn : public ActionInterval {
 public:
  // Null when any action is null.
  static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
  static Spawn* create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
  }
  template <class... More>
  static Spawn* create(FiniteTimeAction* first, More*... more) {
    return create(std::vector<FiniteTimeAction*>{first, more...});
  }
  bool init(const std::vector<FiniteTimeAction*>& actions);

  const RefVector<FiniteTimeAction>& getActions() const { return actions_; }

  Spawn* clone() const override;
  // Each action reversed; null when one has no reverse.
  Spawn* reverse() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 private:
  RefVector<FiniteTimeAction> actions_;
  std::vector<bool> finished_;
};

}  // namespace engine

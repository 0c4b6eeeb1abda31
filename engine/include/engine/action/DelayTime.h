// DelayTime: an interval action that only takes time (a pause inside a Sequence).
#pragma once

#include "engine/action/Action.h"

namespace engine {

class DelayTime : public ActionInterval {
 public:
  static DelayTime* create(float duration);

  DelayTime* clone() const override;
  DelayTime* reverse() const override { return clone(); }
  void update(float) override {}
};

}  // namespace engine

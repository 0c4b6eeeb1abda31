// Speed: runs another action faster or slower (speed 2 = twice as fast).
#pragma once

#include "engine/action/Action.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Speed : public Action {
 public:
  static Speed* create(Action* action, float speed);
  bool init(Action* action, float speed);

  Action* getInnerAction() const { return inner_.get(); }
  float getSpeed() const { return speed_; }
  // Negative and non-finite speeds count as 0 (the action holds still).
  void setSpeed(float speed);

  Speed* clone() const override;
  Speed* reverse() const override;
  bool isDone() const override { return inner_->isDone(); }
  void startWithTarget(Node* target) override;
  void stop() override;
  void step(float dt) override { inner_->step(dt * speed_); }

 private:
  RefPtr<Action> inner_;
  float speed_ = 1.0f;
};

}  // namespace engine

// ShakeAction: an interval action that shakes its node around the position it
// had when the shake began, growing from nothing to full strength, and puts
// the node back when it stops. Skills shake the battle's world layer with it.
#pragma once

#include "engine/action/Action.h"
#include "engine/math/Vec2.h"

class ShakeAction : public engine::ActionInterval {
 public:
  // `duration` seconds, one strength (points) for both directions.
  static ShakeAction* create(float duration, float strength);
  static ShakeAction* createWithStrength(float duration, float strengthX, float strengthY);
  bool init(float duration, float strengthX, float strengthY);

  ShakeAction* clone() const override;
  void startWithTarget(engine::Node* target) override;
  void update(float t) override;
  void stop() override;

 private:
  float strengthX_ = 0.0f;
  float strengthY_ = 0.0f;
  engine::Vec2 start_;
};

// RotateTo and RotateBy: interval actions on a node's rotation (clockwise degrees).
#pragma once

#include "engine/action/Action.h"

namespace engine {

// Turns the short way round to `degrees` and ends exactly on it (the path
// starts from the equivalent of the current angle nearest to the target).
class RotateTo : public ActionInterval {
 public:
  static RotateTo* create(float duration, float degrees);
  bool init(float duration, float degrees);

  RotateTo* clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  float end_ = 0.0f;
  float start_ = 0.0f;
};

class RotateBy : public ActionInterval {
 public:
  static RotateBy* create(float duration, float deltaDegrees);
  bool init(float duration, float deltaDegrees);

  RotateBy* clone() const override;
  RotateBy* reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  float delta_ = 0.0f;
  float start_ = 0.0f;
};

}  // namespace engine

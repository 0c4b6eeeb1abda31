// ProgressTo and ProgressFromTo: interval actions that run a progress
// timer's percentage (a charge ring filling, a bar draining). On a node that
// is not a ProgressTimer they report an assertion and do nothing.
#pragma once

#include "engine/action/Action.h"

namespace engine {

class ProgressTimer;

// From the timer's percentage when started to `percentage`.
class ProgressTo : public ActionInterval {
 public:
  static ProgressTo* create(float duration, float percentage);
  bool init(float duration, float percentage);

  ProgressTo* clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  ProgressTimer* timer_ = nullptr;  // the target, when it is a timer
  float from_ = 0.0f;
  float to_ = 0.0f;
};

// From `from` to `to` whatever the timer showed; its reverse runs back.
class ProgressFromTo : public ProgressTo {
 public:
  static ProgressFromTo* create(float duration, float from, float to);
  bool init(float duration, float from, float to);

  ProgressFromTo* clone() const override;
  ProgressFromTo* reverse() const override;
  void startWithTarget(Node* target) override;

 private:
  float start_ = 0.0f;
};

}  // namespace engine

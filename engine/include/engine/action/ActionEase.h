// Eased actions: wrap an interval action and reshape its progress with an
// easing curve (engine/action/Easing.h). The inner action sees exactly 0 and 1
// at the ends, so an eased MoveTo still ends exactly on its target; in
// between, back and elastic curves overshoot.
//
// reverse() exists where the curve has a mirror (sine, exponential, back and
// elastic in <-> out, in-out <-> itself): it reverses the inner action and
// mirrors the curve. EaseIn/EaseOut with a rate and EaseBounceOut have none.
#pragma once

#include "engine/action/Action.h"
#include "engine/base/RefPtr.h"

namespace engine {

class ActionEase : public ActionInterval {
 public:
  bool init(ActionInterval* inner);

  ActionInterval* getInnerAction() const { return inner_.get(); }

  ActionEase* clone() const override = 0;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

  // The curve, for t strictly between 0 and 1.
  virtual float ease(float t) const = 0;

 protected:
  // The inner action reversed, or null (logged) when it has none.
  ActionInterval* reversedInner() const;

  RefPtr<ActionInterval> inner_;
};

// Easings with a rate (the exponent).
class EaseRateAction : public ActionEase {
 public:
  bool init(ActionInterval* inner, float rate);
  float getRate() const { return rate_; }
  void setRate(float rate) { rate_ = rate; }

 protected:
  float rate_ = 2.0f;
};

class EaseIn : public EaseRateAction {
 public:
  static EaseIn* create(ActionInterval* inner, float rate);
  EaseIn* clone() const override;
  float ease(float t) const override;
};

class EaseOut : public EaseRateAction {
 public:
  static EaseOut* create(ActionInterval* inner, float rate);
  EaseOut* clone() const override;
  float ease(float t) const override;
};

class EaseInOut : public EaseRateAction {
 public:
  static EaseInOut* create(ActionInterval* inner, float rate);
  EaseInOut* clone() const override;
  EaseInOut* reverse() const override;
  float ease(float t) const override;
};

class EaseSineIn : public ActionEase {
 public:
  static EaseSineIn* create(ActionInterval* inner);
  EaseSineIn* clone() const override;
  ActionEase* reverse() const override;
  float ease(float t) const override;
};

class EaseSineOut : public ActionEase {
 public:
  static EaseSineOut* create(ActionInterval* inner);
  EaseSineOut* clone() const override;
  ActionEase* reverse() const override;
  float ease(float t) const override;
};

class EaseSineInOut : public ActionEase {
 public:
  static EaseSineInOut* create(ActionInterval* inner);
  EaseSineInOut* clone() const override;
  ActionEase* reverse() const override;
  float ease(float t) const override;
};

class EaseExponentialIn : public ActionEase {
 public:
  static EaseExponentialIn* create(ActionInterval* inner);
  EaseExponentialIn* clone() const override;
  ActionEase* reverse() const override;
  float ease(float t) const override;
};

class EaseExponentialOut : public ActionEase {
 public:
  static EaseExponentialOut* create(ActionInterval* inner);
  EaseExponentialOut* clone() const override;
  ActionEase* reverse() const override;
  float ease(float t) const override;
};

class EaseBackIn : public ActionEase {
 public:
  static EaseBackIn* create(ActionInterval* inner);
  EaseBackIn* clone() const override;
  ActionEase* reverse() const override;
  float ease(float t) const override;
};

class EaseBackOut : public ActionEase {
 public:
  static EaseBackOut* create(ActionInterval* inner);
  EaseBackOut* clone() const override;
  ActionEase* reverse() const override;
  float ease(float t) const override;
};

class EaseBounceOut : public ActionEase {
 public:
  static EaseBounceOut* create(ActionInterval* inner);
  EaseBounceOut* clone() const override;
  float ease(float t) const override;
};

// Elastic easings; a period that is not a positive number becomes kDefaultPeriod.
class EaseElastic : public ActionEase {
 public:
  static constexpr float kDefaultPeriod = 0.3f;
  bool init(ActionInterval* inner, float period);
  float getPeriod() const { return period_; }

 protected:
  float period_ = kDefaultPeriod;
};

class EaseElasticIn : public EaseElastic {
 public:
  static EaseElasticIn* create(ActionInterval* inner, float period = kDefaultPeriod);
  EaseElasticIn* clone() const override;
  ActionEase* reverse() const override;
  float ease(float t) const override;
};

class EaseElasticOut : public EaseElastic {
 public:
  static EaseElasticOut* create(ActionInterval* inner, float period = kDefaultPeriod);
  EaseElasticOut* clone() const override;
  ActionEase* reverse() const override;
  float ease(float t) const override;
};

class EaseElasticInOut : public EaseElastic {
 public:
  static EaseElasticInOut* create(ActionInterval* inner, float period = kDefaultPeriod);
  EaseElasticInOut* clone() const override;
  ActionEase* reverse() const override;
  float ease(float t) const override;
};

}  // namespace engine

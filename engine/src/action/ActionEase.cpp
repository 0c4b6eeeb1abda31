// Eased actions.
#include "engine/action/ActionEase.h"

#include <cmath>

#include "engine/action/Easing.h"
#include "engine/base/CreateFunc.h"
#include "engine/base/Log.h"

namespace engine {

// Bends the timing of another interval action. The wrapper keeps the clock: the inner action is
// started and stopped with it but never stepped, and only receives update() with a fraction
// reshaped by ease(). Both therefore share one duration, copied from the inner action at init.
// clone() wraps a clone of the inner action, and the reversals built here wrap its reverse in the
// mirrored curve.
bool ActionEase::init(ActionInterval* inner) {
  WF_ASSERT(inner != nullptr, "ease: inner action is null");
  if (!inner) return false;
  inner_.reset(inner);
  return ActionInterval::init(inner->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  inner_->startWithTarget(target);
}

void ActionEase::stop() {
  // The inner action may have something to undo, as Blink does when it restores visibility, so its
  // stop() has to run too.
  inner_->stop();
  ActionInterval::stop();
}

void ActionEase::update(float t) {
  // The ends bypass the curve, so the inner action starts at exactly 0 and finishes at exactly 1
  // whatever rounding the curve has. In between, back and elastic curves can pass values below 0
  // or above 1.
  if (t <= 0.0f) {
    inner_->update(0.0f);
  } else if (t >= 1.0f) {
    inner_->update(1.0f);
  } else {
    inner_->update(ease(t));
  }
}

// Null when the inner action has no reverse. Callers test for that and return null themselves,
// because create() would assert on a null inner action.
ActionInterval* ActionEase::reversedInner() const { return inner_->reverse(); }

bool EaseRateAction::init(ActionInterval* inner, float rate) {
  rate_ = rate;
  return ActionEase::init(inner);
}

bool EaseElastic::init(ActionInterval* inner, float period) {
  // The elastic curves divide by the period, so an unusable one is replaced by the default instead
  // of failing init.
  const bool valid = std::isfinite(period) && period > 0.0f;
  WF_ASSERT(valid, "elastic ease: period must be a positive number");
  period_ = valid ? period : kDefaultPeriod;
  return ActionEase::init(inner);
}

// create, clone and reverse of each ease. `Mirror` is the class whose curve is
// this one mirrored (1 - f(1 - t)).
#define WF_EASE_CREATE(Ease)                                                         \
  Ease* Ease::create(ActionInterval* inner) { return createAutoreleased<Ease>(inner); } \
  Ease* Ease::clone() const { return create(inner_->clone()); }
// Playing backwards turns a slow start into a slow end, hence the mirrored class. For sine at t =
// 0.25, the out curve gives 0.383, which is 1 minus the in curve's 0.617 at t = 0.75.
#define WF_EASE_REVERSE(Ease, Mirror)                 \
  ActionEase* Ease::reverse() const {                 \
    ActionInterval* back = reversedInner();           \
    return back ? Mirror::create(back) : nullptr;     \
  }
// Has no reverse of its own, since a rate ease has to carry rate_ over to the new action.
#define WF_EASE_RATE(Ease)                                                                           \
  Ease* Ease::create(ActionInterval* inner, float rate) { return createAutoreleased<Ease>(inner, rate); } \
  Ease* Ease::clone() const { return create(inner_->clone(), rate_); }
// The period goes along to clones and reversals, so the swing keeps its length.
#define WF_EASE_ELASTIC(Ease, Mirror)                                                                      \
  Ease* Ease::create(ActionInterval* inner, float period) { return createAutoreleased<Ease>(inner, period); } \
  Ease* Ease::clone() const { return create(inner_->clone(), period_); }                                  \
  ActionEase* Ease::reverse() const {                                                                     \
    ActionInterval* back = reversedInner();                                                               \
    return back ? Mirror::create(back, period_) : nullptr;                                                \
  }

WF_EASE_RATE(EaseIn)
float EaseIn::ease(float t) const { return easing::easeIn(t, rate_); }

WF_EASE_RATE(EaseOut)
float EaseOut::ease(float t) const { return easing::easeOut(t, rate_); }

WF_EASE_RATE(EaseInOut)
EaseInOut* EaseInOut::reverse() const {
  // This curve is its own mirror, so the same class and rate serve. With rate 2 it gives 0.125 at
  // t = 0.25 and 0.875 at t = 0.75.
  ActionInterval* back = reversedInner();
  return back ? create(back, rate_) : nullptr;
}
float EaseInOut::ease(float t) const { return easing::easeInOut(t, rate_); }

WF_EASE_CREATE(EaseSineIn)
WF_EASE_REVERSE(EaseSineIn, EaseSineOut)
float EaseSineIn::ease(float t) const { return easing::sineIn(t); }

WF_EASE_CREATE(EaseSineOut)
WF_EASE_REVERSE(EaseSineOut, EaseSineIn)
float EaseSineOut::ease(float t) const { return easing::sineOut(t); }

WF_EASE_CREATE(EaseSineInOut)
WF_EASE_REVERSE(EaseSineInOut, EaseSineInOut)
float EaseSineInOut::ease(float t) const { return easing::sineInOut(t); }

WF_EASE_CREATE(EaseExponentialIn)
WF_EASE_REVERSE(EaseExponentialIn, EaseExponentialOut)
float EaseExponentialIn::ease(float t) const { return easing::exponentialIn(t); }

WF_EASE_CREATE(EaseExponentialOut)
WF_EASE_REVERSE(EaseExponentialOut, EaseExponentialIn)
float EaseExponentialOut::ease(float t) const { return easing::exponentialOut(t); }

WF_EASE_CREATE(EaseBackIn)
WF_EASE_REVERSE(EaseBackIn, EaseBackOut)
float EaseBackIn::ease(float t) const { return easing::backIn(t); }

WF_EASE_CREATE(EaseBackOut)
WF_EASE_REVERSE(EaseBackOut, EaseBackIn)
float EaseBackOut::ease(float t) const { return easing::backOut(t); }

WF_EASE_CREATE(EaseBounceOut)
float EaseBounceOut::ease(float t) const { return easing::bounceOut(t); }

WF_EASE_ELASTIC(EaseElasticIn, EaseElasticOut)
float EaseElasticIn::ease(float t) const { return easing::elasticIn(t, period_); }

WF_EASE_ELASTIC(EaseElasticOut, EaseElasticIn)
float EaseElasticOut::ease(float t) const { return easing::elasticOut(t, period_); }

WF_EASE_ELASTIC(EaseElasticInOut, EaseElasticInOut)
float EaseElasticInOut::ease(float t) const { return easing::elasticInOut(t, period_); }

#undef WF_EASE_CREATE
#undef WF_EASE_REVERSE
#undef WF_EASE_RATE
#undef WF_EASE_ELASTIC

}  // namespace engine

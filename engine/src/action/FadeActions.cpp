// FadeTo, FadeIn and FadeOut.
#include "engine/action/FadeActions.h"

#include <cmath>

#include "engine/base/CreateFunc.h"
#include "engine/math/MathUtil.h"
#include "engine/scene/Node.h"

namespace engine {

// Moves a node's opacity from its value at start to a fixed end value. FadeIn and FadeOut are
// built from a duration only and reverse into each other, not back to the opacity found at start.
FadeTo* FadeTo::create(float duration, std::uint8_t opacity) { return createAutoreleased<FadeTo>(duration, opacity); }

bool FadeTo::init(float duration, std::uint8_t opacity) {
  end_ = opacity;
  return ActionInterval::init(duration);
}

FadeTo* FadeTo::clone() const { return create(duration_, end_); }

void FadeTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getOpacity();
}

void FadeTo::update(float t) {
  if (!target_) return;
  // An eased t can overshoot 0 to 1, and without the clamp the value might not fit in eight bits.
  const float value = clampf(lerpExact(start_, end_, t), 0.0f, 255.0f);
  // Rounded to nearest: halfway from 0 to 255 is 127.5, which becomes 128.
  target_->setOpacity(static_cast<std::uint8_t>(std::lround(value)));
}

FadeIn* FadeIn::create(float duration) { return createAutoreleased<FadeIn>(duration); }

FadeIn* FadeIn::clone() const { return create(duration_); }

FadeTo* FadeIn::reverse() const { return FadeOut::create(duration_); }

FadeOut* FadeOut::create(float duration) { return createAutoreleased<FadeOut>(duration); }

FadeOut* FadeOut::clone() const { return create(duration_); }

FadeTo* FadeOut::reverse() const { return FadeIn::create(duration_); }

}  // namespace engine

// RotateTo and RotateBy.
#include "engine/action/RotateActions.h"

#include <cmath>

#include "engine/base/CreateFunc.h"
#include "engine/math/MathUtil.h"
#include "engine/scene/Node.h"

namespace engine {

// Turns a node to an angle or by an angle. RotateTo takes the shorter way round, while RotateBy
// keeps its full delta, so 720 degrees means two whole turns. Both read the starting rotation when
// they start.
RotateTo* RotateTo::create(float duration, float degrees) { return createAutoreleased<RotateTo>(duration, degrees); }

bool RotateTo::init(float duration, float degrees) {
  end_ = degrees;
  return ActionInterval::init(duration);
}

RotateTo* RotateTo::clone() const { return create(duration_, end_); }

void RotateTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Going from 350 to 10 degrees gives -340, which becomes a turn of +20. A difference of exactly
  // 180 keeps its sign.
  float diff = std::fmod(end_ - target->getRotation(), 360.0f);
  if (diff > 180.0f) diff -= 360.0f;
  if (diff < -180.0f) diff += 360.0f;
  // The start is shifted, not the end: here it becomes -10, the same direction as 350, and the
  // node finishes on the requested value.
  start_ = end_ - diff;
}

void RotateTo::update(float t) {
  if (target_) target_->setRotation(lerpExact(start_, end_, t));
}

RotateBy* RotateBy::create(float duration, float deltaDegrees) {
  return createAutoreleased<RotateBy>(duration, deltaDegrees);
}

bool RotateBy::init(float duration, float deltaDegrees) {
  delta_ = deltaDegrees;
  return ActionInterval::init(duration);
}

RotateBy* RotateBy::clone() const { return create(duration_, delta_); }

RotateBy* RotateBy::reverse() const { return create(duration_, -delta_); }

void RotateBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getRotation();
}

void RotateBy::update(float t) {
  if (target_) target_->setRotation(start_ + delta_ * t);
}

}  // namespace engine

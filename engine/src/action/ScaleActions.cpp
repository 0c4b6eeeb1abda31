// ScaleTo and ScaleBy.
#include "engine/action/ScaleActions.h"

#include "engine/base/CreateFunc.h"
#include "engine/math/MathUtil.h"
#include "engine/scene/Node.h"

namespace engine {

// Scales a node to fixed factors or by factors relative to its scale at start. ScaleBy reuses the
// interpolation of ScaleTo and only works out the end values itself.
ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
  return createAutoreleased<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
  endX_ = scaleX;
  endY_ = scaleY;
  return ActionInterval::init(duration);
}

ScaleTo* ScaleTo::clone() const { return create(duration_, endX_, endY_); }

void ScaleTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
  if (target_) target_->setScale(lerpExact(startX_, endX_, t), lerpExact(startY_, endY_, t));
}

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
  return createAutoreleased<ScaleBy>(duration, factorX, factorY);
}

bool ScaleBy::init(float duration, float factorX, float factorY) {
  factorX_ = factorX;
  factorY_ = factorY;
  // The ones are placeholders, replaced in startWithTarget() once the node's scale is known.
  return ScaleTo::init(duration, 1.0f, 1.0f);
}

ScaleBy* ScaleBy::clone() const { return create(duration_, factorX_, factorY_); }

ScaleBy* ScaleBy::reverse() const {
  // Scaling by zero loses the old size, so there is no factor that would undo it.
  if (factorX_ == 0.0f || factorY_ == 0.0f) {
    reportNoReverse();
    return nullptr;
  }
  return create(duration_, 1.0f / factorX_, 1.0f / factorY_);
}

void ScaleBy::startWithTarget(Node* target) {
  // Must come first, since it fills startX_ and startY_. The ends are worked out at each start, so
  // repeating a factor of 2 twice gives 4 times the size.
  ScaleTo::startWithTarget(target);
  endX_ = startX_ * factorX_;
  endY_ = startY_ * factorY_;
}

}  // namespace engine

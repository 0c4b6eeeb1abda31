// MoveBy and MoveTo.
#include "engine/action/MoveActions.h"

#include "engine/base/CreateFunc.h"
#include "engine/scene/Node.h"

namespace engine {

// Moves a node by an offset or to a fixed point. MoveBy adds its offset to whatever else moves the
// node, while MoveTo writes positions on a line fixed at start and so overrides other movement.
MoveBy* MoveBy::create(float duration, const Vec2& delta) { return createAutoreleased<MoveBy>(duration, delta); }

bool MoveBy::init(float duration, const Vec2& delta) {
  delta_ = delta;
  return ActionInterval::init(duration);
}

MoveBy* MoveBy::clone() const { return create(duration_, delta_); }

MoveBy* MoveBy::reverse() const { return create(duration_, -delta_); }

void MoveBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
  if (!target_) return;
  // Whatever moved the node since our last update moves our path too.
  start_ += target_->getPosition() - previous_;
  // With a delta of 10, the node should be at 5 when t = 0.5. If something pushed it to 8, start_
  // becomes 3 and the move ends at 13.
  previous_ = start_ + delta_ * t;
  target_->setPosition(previous_);
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
  return createAutoreleased<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position) {
  end_ = position;
  return ActionInterval::init(duration);
}

MoveTo* MoveTo::clone() const { return create(duration_, end_); }

void MoveTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Read at start, not at creation, so the path begins wherever earlier actions left the node.
  start_ = target->getPosition();
}

void MoveTo::update(float t) {
  if (target_) target_->setPosition(start_.lerp(end_, t));
}

}  // namespace engine

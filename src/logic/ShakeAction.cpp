// The world shake of hits and casts.
#include "logic/ShakeAction.h"

#include "engine/base/CreateFunc.h"
#include "engine/base/Random.h"
#include "engine/scene/Node.h"

ShakeAction* ShakeAction::create(float duration, float strength) {
  return createWithStrength(duration, strength, strength);
}

ShakeAction* ShakeAction::createWithStrength(float duration, float strengthX, float strengthY) {
  return engine::createAutoreleased<ShakeAction>(duration, strengthX, strengthY);
}

bool ShakeAction::init(float duration, float strengthX, float strengthY) {
  strengthX_ = strengthX;
  strengthY_ = strengthY;
  return ActionInterval::init(duration);
}

ShakeAction* ShakeAction::clone() const { return createWithStrength(duration_, strengthX_, strengthY_); }

// The rest position is read when the shake starts, not when it is created; update() and stop()
// both measure from it, so offsets do not add up from frame to frame.
void ShakeAction::startWithTarget(engine::Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getPosition();
}

void ShakeAction::update(float t) {
  if (!target_) return;
  // Uniform in [0, 1) from the one generator: a shake replays with its seed.
  const auto u1 = static_cast<float>(static_cast<double>(engine::Random::next()) / 2147483648.0);
  // The second draw keeps the axes independent. With strength 6, a draw of 0.75 and t = 0.5, the
  // offset is (9 - 6) * 0.5 = 1.5 points.
  const auto u2 = static_cast<float>(static_cast<double>(engine::Random::next()) / 2147483648.0);
  target_->setPosition(start_ + engine::Vec2((u1 * 2.0f * strengthX_ - strengthX_) * t,
                                             (u2 * 2.0f * strengthY_ - strengthY_) * t));
}

// The node goes back while target_ is still at hand, before the base class ends the action.
void ShakeAction::stop() {
  if (target_) target_->setPosition(start_);
  ActionInterval::stop();
}

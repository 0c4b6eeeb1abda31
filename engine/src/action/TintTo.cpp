// TintTo.
#include "engine/action/TintTo.h"

#include <cmath>

#include "engine/base/CreateFunc.h"
#include "engine/math/MathUtil.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
// Fades a node's colour from what it is at the start to a fixed end colour, blending red, green
// and blue separately. Each blend is clamped before the narrowing cast, so a t outside 0..1 cannot
// wrap a channel round, and rounded to the nearest whole value.
std::uint8_t channel(std::uint8_t from, std::uint8_t to, float t) {
  return static_cast<std::uint8_t>(std::lround(clampf(lerpExact(from, to, t), 0.0f, 255.0f)));
}
}  // namespace

TintTo* TintTo::create(float duration, const Color3B& color) { return createAutoreleased<TintTo>(duration, color); }

bool TintTo::init(float duration, const Color3B& color) {
  end_ = color;
  return ActionInterval::init(duration);
}

TintTo* TintTo::clone() const { return create(duration_, end_); }

void TintTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Read at each start, not at creation; target must not be null.
  start_ = target->getColor();
}

void TintTo::update(float t) {
  if (target_) target_->setColor({channel(start_.r, end_.r, t), channel(start_.g, end_.g, t), channel(start_.b, end_.b, t)});
}

}  // namespace engine

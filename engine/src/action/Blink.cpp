// Blink.
#include "engine/action/Blink.h"

#include <cmath>

#include "engine/base/CreateFunc.h"
#include "engine/scene/Node.h"

namespace engine {

// Flashes a node by switching its visibility as time advances. The visibility found at start is
// put back by stop(), whatever the last update left.
Blink* Blink::create(float duration, unsigned blinks) { return createAutoreleased<Blink>(duration, blinks); }

bool Blink::init(float duration, unsigned blinks) {
  blinks_ = blinks;
  return ActionInterval::init(duration);
}

Blink* Blink::clone() const { return create(duration_, blinks_); }

void Blink::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  originalVisible_ = target->isVisible();
}

void Blink::update(float t) {
  if (!target_ || blinks_ == 0) return;
  // Each blink: hidden for the first half of its slice, shown for the second.
  const float slice = 1.0f / static_cast<float>(blinks_);
  // With 2 blinks a slice is 0.5: t = 0.1 hides, t = 0.3 shows, and t = 1 hides again.
  target_->setVisible(std::fmod(t, slice) > slice * 0.5f);
}

void Blink::stop() {
  if (target_) target_->setVisible(originalVisible_);
  ActionInterval::stop();
}

}  // namespace engine

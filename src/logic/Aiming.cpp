// The aiming marker: its frame, anchor and the ring at its centre.
#include "logic/Aiming.h"

#include "engine/base/CreateFunc.h"
#include "logic/ChargeProgress.h"

Aiming* Aiming::create() { return engine::createAutoreleased<Aiming>(); }

bool Aiming::init() {
  if (!initWithSpriteFrameName(kFrame)) return false;
  setAnchorPoint(engine::Vec2(1.0f, 0.0f));
  chargeProgress_ = ChargeProgress::create();
  if (!chargeProgress_) return false;
  const engine::Rect box = getBoundingBox();
  // A child's coordinates start at the marker's bottom-left corner whatever its anchor, so half
  // the size is the centre.
  chargeProgress_->setPosition(engine::Vec2(box.size.width * 0.5f, box.size.height * 0.5f));
  addChild(chargeProgress_);
  return true;
}

void Aiming::setPosition(const engine::Vec2& finger) {
  engine::Sprite::setPosition(finger);
  const engine::Rect box = getBoundingBox();
  // The anchor is the bottom-right corner, so the centre lies left and up: finger (300, 200) with
  // an 80 x 80 marker aims at (260, 240).
  aimPosition_ = finger + engine::Vec2(-box.size.width * 0.5f, box.size.height * 0.5f);
}

// The charge ring's set-up: a radial sweep starting from the bottom.
#include "logic/ChargeProgress.h"

#include "engine/base/CreateFunc.h"
#include "engine/render/Sprite.h"

ChargeProgress* ChargeProgress::create() { return engine::createAutoreleased<ChargeProgress>(); }

bool ChargeProgress::init() {
  engine::Sprite* ring = engine::Sprite::createWithSpriteFrameName(kFrame);
  if (!ring || !initWithSprite(ring)) return false;
  setType(Type::RADIAL);
  setPercentage(0.0f);
  setBarChangeRate(engine::Vec2(0.0f, 0.0f));
  setRotation(180.0f);
  return true;
}

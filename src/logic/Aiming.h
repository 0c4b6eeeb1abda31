// Aiming: the marker drawn where the player holds a finger (or the mouse) on
// the battlefield. It sits up and to the left of the finger so the finger
// does not hide it; the hero shoots at its centre, the aim position. The
// charge ring is its child.
#pragma once

#include "engine/math/Vec2.h"
#include "engine/render/Sprite.h"

class ChargeProgress;

class Aiming : public engine::Sprite {
 public:
  static constexpr const char* kFrame = "icon/aiming.png";

  // A marker, autoreleased; null when its frame or the ring's is missing.
  static Aiming* create();
  const char* getClassName() const override { return "Aiming"; }
  bool init() override;

  // Places the marker's bottom-right corner on `finger` and moves the aim
  // position to the drawn marker's centre.
  void setPosition(const engine::Vec2& finger);
  void setPosition(float x, float y) { setPosition(engine::Vec2(x, y)); }

  // In the battle UI layer's coordinates (the screen's).
  virtual const engine::Vec2& getAimPosition() const { return aimPosition_; }
  virtual ChargeProgress* getChargeProgress() const { return chargeProgress_; }

 private:
  engine::Vec2 aimPosition_;
  ChargeProgress* chargeProgress_ = nullptr;  // a child
};

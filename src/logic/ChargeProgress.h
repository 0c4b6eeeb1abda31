// ChargeProgress: the radial ring round the aiming marker that fills as a
// charge weapon charges (0..100 percent).
#pragma once

#include "engine/render/ProgressTimer.h"

class ChargeProgress : public engine::ProgressTimer {
 public:
  static constexpr const char* kFrame = "icon/chargeprogress.png";

  // A ring at 0 percent, autoreleased; null when the ring's frame is missing.
  static ChargeProgress* create();
  const char* getClassName() const override { return "ChargeProgress"; }
  bool init() override;

  engine::Sprite* getRingSprite() const { return getSprite(); }
};

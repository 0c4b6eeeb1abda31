// HitpointBar: the small health bar over a fighter (the hero's carriage, the
// stage's end enemy). It follows its owner's hit points every frame.
#pragma once

#include "engine/render/Sprite.h"

namespace engine {
class ProgressTimer;
}  // namespace engine

class ActionSprite;

class HitpointBar : public engine::Sprite {
 public:
  static constexpr const char* kFrameEmpty = "icon/xuetiao.png";
  static constexpr const char* kFrameFill = "icon/xuetiao1.png";

  // A full bar, autoreleased; null when the empty frame is missing.
  static HitpointBar* create();
  const char* getClassName() const override { return "HitpointBar"; }
  bool init() override;

  // The fighter shown, not retained: it owns the bar (the bar is its child
  // or its carriage's), so it outlives it.
  void setOwner(ActionSprite* owner) { owner_ = owner; }
  ActionSprite* getOwner() const { return owner_; }
  virtual engine::ProgressTimer* getProgress() const { return progress_; }

  // Fill = hit points / maximum hit points.
  void update(float dt) override;
  void onExit() override;

 private:
  engine::ProgressTimer* progress_ = nullptr;  // a child
  ActionSprite* owner_ = nullptr;
};

// The hit-point bar: the trough, its right-anchored fill and the per-frame
// reading of the owner's hit points.
#include "logic/UI/HitpointBar.h"

#include "engine/base/CreateFunc.h"
#include "engine/render/ProgressTimer.h"
#include "logic/ActionSprite.h"

HitpointBar* HitpointBar::create() { return engine::createAutoreleased<HitpointBar>(); }

bool HitpointBar::init() {
  if (!initWithSpriteFrameName(kFrameEmpty)) return false;
  // A missing fill frame leaves an empty trough, which still reads as a bar.
  progress_ = engine::ProgressTimer::create(engine::Sprite::createWithSpriteFrameName(kFrameFill));
  progress_->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
  progress_->setPosition(engine::Vec2(16.0f, 3.0f));
  progress_->setType(engine::ProgressTimer::Type::BAR);
  // Anchored at the right end: the fill shrinks towards the heart badge's
  // far side, and a mirrored parent shows it from the mirrored side.
  progress_->setMidpoint(engine::Vec2(1.0f, 0.0f));
  progress_->setBarChangeRate(engine::Vec2(1.0f, 0.0f));
  progress_->setPercentage(100.0f);
  addChild(progress_);
  scheduleUpdate();
  return true;
}

void HitpointBar::update(float) {
  if (!owner_) return;
  const float max = owner_->getMaxHitPoints();
  // An owner without a maximum shows an empty bar rather than NaN.
  progress_->setPercentage(max > 0.0f ? owner_->getHitPoints() / max * 100.0f : 0.0f);
}

void HitpointBar::onExit() {
  unscheduleUpdate();
  engine::Sprite::onExit();
}

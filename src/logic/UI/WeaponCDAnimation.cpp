// The cool-down gears: show, fading hide, and the slot rule.
#include "logic/UI/WeaponCDAnimation.h"

#include "engine/action/Actions.h"
#include "engine/base/CreateFunc.h"
#include "engine/render/ProgressTimer.h"

WeaponCDAnimation* WeaponCDAnimation::create() { return engine::createAutoreleased<WeaponCDAnimation>(); }

bool WeaponCDAnimation::init() { return engine::Armature::init(kArmature); }

void WeaponCDAnimation::show() {
  stopActionByTag(kFadeTag);
  setOpacity(255);
  isShown_ = true;
}

void WeaponCDAnimation::hide() {
  // One fade at a time: asked every frame, stacked fades would hold the
  // gears half-faded instead of letting them blink.
  if (getActionByTag(kFadeTag)) return;
  engine::Action* fade = engine::Sequence::create(engine::FadeOut::create(kFadeSeconds),
                                                  engine::CallFunc::create([this] { onHiden(); }));
  fade->setTag(kFadeTag);
  runAction(fade);
}

void WeaponCDAnimation::followSlot(WeaponCDAnimation& gears, engine::ProgressTimer* overheat,
                                   const SlotState& state) {
  const bool longCoolDown = state.coolDown > kShortCoolDown;
  if (!state.inCD && gears.getIsShown() && longCoolDown) gears.hide();
  else if (state.inCD && !gears.getIsShown() && longCoolDown) gears.show();

  if (state.inForceCD && !gears.getIsShown()) {
    if (overheat) overheat->setPercentage(0.0f);
    gears.show();
  } else if (!state.inForceCD && gears.getIsShown()) {
    gears.hide();
  }

  if (state.overheatProtect && !state.inForceCD && overheat) overheat->setPercentage(state.overheatPercent);
}

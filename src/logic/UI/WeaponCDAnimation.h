// WeaponCDAnimation: the turning gears laid over a weapon slot while the
// weapon cools down, and the per-frame rule that shows and hides them (and
// fills the slot's overheat bar) from the weapon's state.
#pragma once

#include "engine/armature/Armature.h"

namespace engine {
class ProgressTimer;
}  // namespace engine

class WeaponCDAnimation : public engine::Armature {
 public:
  static constexpr const char* kArmature = "chilun";
  static constexpr float kFadeSeconds = 0.1f;
  // Cool-downs up to this many milliseconds are too short to show.
  static constexpr int kShortCoolDown = 499;
  static constexpr int kFadeTag = 911;

  // Null when the "chilun" armature data is not loaded.
  static WeaponCDAnimation* create();
  const char* getClassName() const override { return "WeaponCDAnimation"; }
  using engine::Armature::init;
  bool init() override;

  virtual bool getIsShown() const { return isShown_; }
  void show();
  // Fades out; counts as shown until the fade has finished.
  void hide();
  void onHiden() { isShown_ = false; }
  void fadeOut() {}

  // What a slot shows of its weapon this frame.
  struct SlotState {
    bool inCD = false;           // ordinary cool-down after a shot
    bool inForceCD = false;      // overheated: forced cool-down
    int coolDown = 0;            // the level skill's "CoolDown", ms
    bool overheatProtect = false;  // the level skill's "IsOverHeatProtect" is 1
    float overheatPercent = 0;   // heat / "MaxOverHeatValue" x 100
  };
  // The cool-down rule, run in this order every frame. During an ordinary
  // cool-down the gears are shown and at once start fading, then shown again
  // when the fade is done: they blink until it ends. `overheat` may be null.
  static void followSlot(WeaponCDAnimation& gears, engine::ProgressTimer* overheat, const SlotState& state);

 private:
  bool isShown_ = false;
};

// lock_layer: the unlock dialog of the upgrade screen. It names a locked
// weapon or equipment, the stage whose win unlocks it and the price of
// unlocking it now; its yes button runs the screen's handler with the lock
// picture it was given, its cancel button flies it out. Modal while open.
#pragma once

#include <functional>
#include <string>

#include "engine/base/CreateFunc.h"
#include "engine/base/RefPtr.h"
#include "logic/UI/ModalDialog.h"

class lock_layer : public ModalDialog {
 public:
  static constexpr const char* kLayoutFile = "ui/uplevel/uplevel_3.ExportJson";
  static constexpr int kTitleTag = 99;
  static constexpr int kStageTag = 85;
  static constexpr int kPriceTag = 83;
  static constexpr int kYesTag = 86;
  static constexpr int kCancelTag = 87;

  using YesHandler = std::function<void(engine::Ref* sender, int event)>;

  WF_CREATE_FUNC(lock_layer)
  const char* getClassName() const override { return "lock_layer"; }

  bool init() override;
  void onEnter() override;

  void setTitle(const std::string& title);
  // The stage whose win unlocks the thing: its name, or the game record's
  // "EnergyNotEnoughText" for 0 (nothing unlocks it).
  void setGuanka(int stageSN);
  void setMoney(int price);
  // The yes button carries `object` (the tapped lock picture) as its user object.
  void setYesBtnUserData(engine::Ref* object);
  void setYesBtnCallback(YesHandler handler);

  engine::ui::Widget* getYesButton() const { return yes_; }

  // Cancel: click sound, stop holding the touches, fly out.
  void btnCancelCallback(engine::Ref* sender, int event);

 private:
  engine::ui::Widget* yes_ = nullptr;
  engine::ui::Widget* panel_ = nullptr;  // "panel_ani"
  engine::ui::Widget* mask_ = nullptr;   // "img_mask"
};

// freeMoneyUILayer: the modal free-money dialog of the map screen. It
// offers the advertising offer walls through the offer-wall chooser, or
// closes.
#pragma once

#include "engine/base/CreateFunc.h"
#include "logic/UI/ModalDialog.h"

class freeMoneyUILayer : public ModalDialog {
 public:
  static constexpr const char* kLayoutFile = "ui/freeMoneyUI/freeMoneyUI.ExportJson";

  WF_CREATE_FUNC(freeMoneyUILayer)
  const char* getClassName() const override { return "freeMoneyUILayer"; }

  bool init() override;
  void onEnter() override;

  // "btn_no": click, stop holding the touches, fly out (which removes the dialog).
  void btnNOCallback(engine::Ref* sender, int event);
  // "btn_no_4": coin sound, then the offer-wall chooser over this dialog.
  void btnFreeMoney4Callback(engine::Ref* sender, int event);

 private:
  engine::ui::Widget* panel_ = nullptr;  // "panel_ani"
  engine::ui::Widget* mask_ = nullptr;   // "img_mask"
};

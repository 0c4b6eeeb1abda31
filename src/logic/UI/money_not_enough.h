// money_not_enough: the modal notice the upgrade screen opens when the
// player cannot pay. It closes, or leads to the free-money dialog and lets go
// of the touches while it stays on screen.
#pragma once

#include "engine/base/CreateFunc.h"
#include "logic/UI/ModalDialog.h"

class money_not_enough : public ModalDialog {
 public:
  static constexpr const char* kLayoutFile = "ui/money_not_enough/money_not_enough.ExportJson";

  WF_CREATE_FUNC(money_not_enough)
  const char* getClassName() const override { return "money_not_enough"; }

  bool init() override;
  void onEnter() override;

  // "guanbi": click, stop holding the touches, fly out (which removes the notice).
  void btnCloseCallback(engine::Ref* sender, int event);
  // "btn_shop": coin sound, stop holding the touches (the notice stays) and
  // open the free-money dialog over it.
  void btnShopCallback(engine::Ref* sender, int event);

 private:
  engine::ui::Widget* panel_ = nullptr;  // "panel_ani"
  engine::ui::Widget* mask_ = nullptr;   // "img_mask"
};

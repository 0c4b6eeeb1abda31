// clear_layer: the dialog that confirms the profile reset. It takes every
// touch while open; "Button_ok" resets and saves the profile, "Button_no"
// only closes.
#pragma once

#include "engine/base/CreateFunc.h"
#include "logic/UI/ModalDialog.h"

namespace engine {
class Ref;
class Touch;
namespace ui {
class Widget;
}  // namespace ui
}  // namespace engine

class clear_layer : public ModalDialog {
 public:
  static constexpr const char* kLayoutFile = "ui/about_dune_mell/clear_player.ExportJson";

  WF_CREATE_FUNC(clear_layer)
  const char* getClassName() const override { return "clear_layer"; }
  bool init() override;
  // Plays the dialog's entry animation.
  void onEnter() override;

  // Widget handlers: (sender, touch-event code).
  void button_ok_Callback(engine::Ref* sender, int type);
  void button_no_Callback(engine::Ref* sender, int type);

 private:
  void close();

  engine::ui::Widget* panel_ = nullptr;  // "panel_ani"
  engine::ui::Widget* mask_ = nullptr;   // "img_mask"
};

// settingLayer: the title's settings dialog — the sound switch (music and
// effects together) and the way to the profile reset dialog. It takes every
// touch while open, so the title underneath cannot be touched.
#pragma once

#include "engine/base/CreateFunc.h"
#include "engine/math/Vec2.h"
#include "logic/UI/ModalDialog.h"

namespace engine {
class Ref;
class Touch;
namespace ui {
class Widget;
}  // namespace ui
}  // namespace engine

class settingLayer : public ModalDialog {
 public:
  static constexpr const char* kLayoutFile = "ui/about_dune_mell/setting.ExportJson";
  // Where "effectsMusiceIcon" sits for sound on and for sound off.
  static constexpr engine::Vec2 kSwitchOnPosition{390.0f, 348.0f};
  static constexpr engine::Vec2 kSwitchOffPosition{610.0f, 348.0f};
  // The switch shows "on" from this background-music volume up.
  static constexpr float kOnThreshold = 0.5f;

  WF_CREATE_FUNC(settingLayer)
  const char* getClassName() const override { return "settingLayer"; }
  bool init() override;
  // Plays the dialog's entry animation.
  void onEnter() override;

  // Music and effects volume both to 1 (on) or 0 (off), persisted, and the
  // switch moved to match.
  void muisicONOFF(bool on);

  // Widget handlers: (sender, touch-event code).
  void onClose(engine::Ref* sender, int type);
  // Closes the dialog as its close button does, without the click.
  void closeDialog();
  void onReset(engine::Ref* sender, int type);
  void btn_okCallBack(engine::Ref* sender, int type);
  void btn_noCallBack(engine::Ref* sender, int type);

 private:
  void showSwitch(bool on);

  engine::ui::Widget* panel_ = nullptr;       // "panel_ani"
  engine::ui::Widget* mask_ = nullptr;        // "img_mask"
  engine::ui::Widget* switchIcon_ = nullptr;  // "effectsMusiceIcon"
};

// ModalDialog: what every dialog shares — a layer that, while it is a touch
// handler, takes every touch at priority 0 so nothing under it can be
// touched, and the widget layer built from the dialog's layout file. The
// widget layer is a child, so it registers after the dialog and its buttons
// hear touches before that blanket claim.
#pragma once

#include <string>

#include "engine/render/Layer.h"

namespace engine::ui {
class UILayer;
class Widget;
}  // namespace engine::ui

class ModalDialog : public engine::Layer {
 public:
  static constexpr int kTouchPriority = 0;

  // Accepts every touch: the dialog is modal.
  bool onTouchBegan(engine::Touch* touch) override;

  // The game record's button click ("ChangUIAudio").
  static void playClickSound();
  // The first coin sound of the game record's "MoneyAudio"; an empty list is
  // a data error, logged, and nothing plays.
  static void playCoinSound();

 protected:
  // Becomes a modal touch handler and builds the widget layer from `file`,
  // its root sized to the layer. False when the file cannot be read (the
  // reader logs it, naming the file).
  bool initDialog(const std::string& file);

  // Stops taking touches that no widget of the dialog claims; the dialog's
  // buttons keep working while it stays on screen.
  void stopTouchHandler() { setTouchEnabled(false); }

  // Widgets of the dialog's tree (null when absent); `required` ones that are
  // missing are logged as errors naming the layout file.
  engine::ui::Widget* findWidget(const std::string& name, bool required = true) const;
  engine::ui::Widget* findWidgetByTag(int tag, bool required = true) const;
  engine::ui::UILayer* getUILayer() const { return uiLayer_; }
  const std::string& getLayoutFile() const { return layoutFile_; }


 private:
  engine::ui::UILayer* uiLayer_ = nullptr;  // a child; lives as long as the dialog
  engine::ui::Widget* root_ = nullptr;      // the layout's root, held by uiLayer_
  std::string layoutFile_;
};

// configurationUILayer_remind: the loadout's small dialog. It offers a slot
// for its price or warns before a battle without weapon, gear or items; the
// loadout decides what its OK button does. Shown and hidden by visibility;
// while shown it takes every touch its own widgets leave.
#pragma once

#include <string>

#include "engine/base/CreateFunc.h"
#include "engine/render/Layer.h"

namespace engine::ui {
class UILayer;
class Widget;
}  // namespace engine::ui

class configurationUILayer_remind : public engine::Layer {
 public:
  static constexpr const char* kLayoutFile = "ui/cfg_ui/cfg_ui_2.ExportJson";

  WF_CREATE_FUNC(configurationUILayer_remind)
  const char* getClassName() const override { return "configurationUILayer_remind"; }

  bool init() override;
  bool onTouchBegan(engine::Touch* touch) override;

  // The offer of a slot: the title borrows `titlePicture`'s picture ("" keeps
  // the weapon one), the price shows, OK is there.
  void showOffer(const std::string& titlePicture, int price, const std::string& text);
  // A warning: the picture named `warning`, OK only when `canGoOn`.
  void showWarning(const std::string& warning, bool canGoOn, const std::string& text);
  void hide();
  // "btn_no": click and hide.
  void rePlayCallback(engine::Ref* sender, int type);

  engine::ui::Widget* getOKButton() const { return ok_; }
  engine::ui::Widget* getPricePanel() const { return pricePanel_; }
  engine::ui::Widget* getWidget(const std::string& name) const;

 private:
  void showTitle(const std::string& picture);
  void enter();

  engine::ui::UILayer* uiLayer_ = nullptr;  // a child
  engine::ui::Widget* ok_ = nullptr;
  engine::ui::Widget* pricePanel_ = nullptr;
  engine::ui::Widget* title_ = nullptr;  // "weapon_text"
  std::string weaponTitle_;             // "weapon_text"'s own picture, kept aside
  engine::ui::Widget* panel_ = nullptr;
  engine::ui::Widget* mask_ = nullptr;
};

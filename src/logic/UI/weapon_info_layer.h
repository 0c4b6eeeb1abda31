// weapon_info_layer: the information dialog of the upgrade screen. For a
// weapon or an equipment it pages through its levels, one page per level
// row (at most ten): what the level does, locked beyond the level reached,
// with dots and arrows to turn the pages. For an item it shows one page.
#pragma once

#include "engine/base/RefPtr.h"
#include "logic/UI/ModalDialog.h"

namespace engine::ui {
class PageView;
}  // namespace engine::ui

class Equipment;
class Item;
class Weapon;

// What the dialog describes: a Weapon, an Equipment or an Item.
struct SItemInfo {
  engine::RefPtr<engine::Ref> object;
};

class weapon_info_layer : public ModalDialog {
 public:
  static constexpr const char* kLayoutFile = "ui/uplevel/uplevel_2.ExportJson";
  static constexpr int kUILayerTag = 333333;
  static constexpr int kDotsTag = 53;
  static constexpr int kMarkerTag = 73;
  static constexpr int kCloseTag = 69;
  static constexpr int kMaxPages = 10;
  // Where the page view sits relative to "bg_grid"'s centre.
  static constexpr float kPageOffsetX = -303.0f;
  static constexpr float kPageOffsetY = -149.0f;

  // The dialog for `info.object`, autoreleased; null when the layout is
  // missing or the object is none of the three kinds.
  static weapon_info_layer* create(const SItemInfo& info);
  const char* getClassName() const override { return "weapon_info_layer"; }

  using ModalDialog::init;
  bool init(const SItemInfo& info);
  void onEnter() override;

  void initWeapon(Weapon& weapon);
  void initEquip(Equipment& equipment);
  void initItem(Item& item);
  // Items have one page: no dots, no arrows.
  void HideBtn();

  void go_beforeCallback(engine::Ref* sender, int event);
  void go_nextCallback(engine::Ref* sender, int event);
  // A settled page turn: the marker and the arrows follow.
  void pageViewEvent();
  // Close: click, stop holding the touches, fly out.
  void rePlayCallback(engine::Ref* sender, int event);

  engine::ui::PageView* getPageView() const { return pageView_; }
  engine::ui::Widget* getBeforeButton() const { return before_; }
  engine::ui::Widget* getNextButton() const { return next_; }

 private:
  weapon_info_layer() = default;
  // A filled clone of "inner": level, texts, name, icon; the lock shown
  // beyond `reached`.
  void addPage(int level, int reached, const std::string& text, const std::string& tips, const std::string& name,
               const std::string& icon);
  void showPage(int index);

  engine::ui::PageView* pageView_ = nullptr;  // in the dialog's tree
  engine::ui::Widget* inner_ = nullptr;
  engine::ui::Widget* dots_ = nullptr;
  engine::ui::Widget* marker_ = nullptr;
  engine::ui::Widget* before_ = nullptr;
  engine::ui::Widget* next_ = nullptr;
  engine::ui::Widget* panel_ = nullptr;
  engine::ui::Widget* mask_ = nullptr;
};

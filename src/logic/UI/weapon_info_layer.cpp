// The information dialog: its pages per level, the dots, the arrows and close.
#include "logic/UI/weapon_info_layer.h"

#include <algorithm>
#include <new>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIHelper.h"
#include "engine/ui/UILayer.h"
#include "engine/ui/Widget.h"
#include "logic/Equipment.h"
#include "logic/Item.h"
#include "logic/UI/ArsenalTexts.h"
#include "logic/UI/BackKey.h"
#include "logic/UI/Game.h"
#include "logic/Weapon.h"

namespace {

// Builds the information dialog on a loaded layout and turns it into a row of pages cloned from
// one template widget. Creation first checks that every needed widget is there, then puts a page
// view over the grid and fills it according to the kind of object it was given. Touches on the
// arrows only start a scroll. The page view's event then reads the current index back and moves
// the marker and arrows to match, so the index held by the page view is the single source of the
// dialog's position.
constexpr int kTouchEnded = static_cast<int>(engine::ui::Widget::TouchEventType::ENDED);

// A widget that is missing or is not a text label is skipped silently, so a page still appears
// when its template lacks one of the labels.
void setText(engine::ui::Widget* root, const char* name, const std::string& text) {
  if (auto* label = dynamic_cast<engine::ui::Text*>(engine::ui::UIHelper::seekWidgetByName(root, name)))
    label->setText(text);
}

// The level table's rows shown: one page each, at least one, at most ten.
int pageCount(std::size_t rows) {
  // The lower bound of one keeps the later level clamps valid, since their upper limit never falls
  // below their lower one. No rows give 1 page, 5 rows give 5 and 12 rows give 10.
  return std::clamp(static_cast<int>(rows), 1, weapon_info_layer::kMaxPages);
}

}  // namespace

// A dialog whose init fails has not been autoreleased yet, so it is deleted directly; deleting
// null after a failed allocation does nothing.
weapon_info_layer* weapon_info_layer::create(const SItemInfo& info) {
  auto* dialog = new (std::nothrow) weapon_info_layer();
  if (dialog && dialog->init(info)) {
    dialog->autorelease();
    return dialog;
  }
  delete dialog;
  return nullptr;
}

bool weapon_info_layer::init(const SItemInfo& info) {
  if (!initDialog(kLayoutFile)) return false;
  getUILayer()->setTag(kUILayerTag);
  engine::ui::Widget* grid = findWidget("bg_grid");
  inner_ = findWidget("inner");
  dots_ = findWidgetByTag(kDotsTag);
  marker_ = findWidgetByTag(kMarkerTag);
  before_ = findWidget("go_before");
  next_ = findWidget("go_next");
  engine::ui::Widget* close = findWidgetByTag(kCloseTag);
  panel_ = findWidget("panel_ani");
  mask_ = findWidget("img_mask");
  engine::ui::Widget* bar = findWidget("bar_dian");
  // Everything later code dereferences without a test is checked here. The grid's parent counts
  // too, because the page view becomes its child.
  if (!grid || !grid->getParent() || !inner_ || !dots_ || !marker_ || !before_ || !next_ || !close || !panel_ ||
      !mask_ || !bar)
    return false;

  // The page view must exist before the object's pages are built further down, because addPage
  // puts each page into it.
  pageView_ = engine::ui::PageView::create();
  pageView_->setSize(inner_->getContentSize());
  pageView_->setPosition(grid->getPosition() + engine::Vec2(kPageOffsetX, kPageOffsetY));
  pageView_->setName("info_pages");
  grid->getParent()->addChild(pageView_, grid->getLocalZOrder() + 1);
  pageView_->addEventListener([this](engine::Ref*, engine::ui::PageView::EventType) { pageViewEvent(); });

  before_->addTouchEventListener([this](engine::Ref* sender, int event) { go_beforeCallback(sender, event); });
  next_->addTouchEventListener([this](engine::Ref* sender, int event) { go_nextCallback(sender, event); });
  close->addTouchEventListener([this](engine::Ref* sender, int event) { rePlayCallback(sender, event); });
  BackKey::bind(this, close);

  // The kind is found by casting the object, and an object that fits none of them makes init fail,
  // so create returns null.
  if (auto* weapon = dynamic_cast<Weapon*>(info.object.get())) initWeapon(*weapon);
  else if (auto* equipment = dynamic_cast<Equipment*>(info.object.get())) initEquip(*equipment);
  else if (auto* item = dynamic_cast<Item*>(info.object.get())) initItem(*item);
  else return false;
  return true;
}

void weapon_info_layer::onEnter() {
  ModalDialog::onEnter();
  Game::playUIEnterAni(this, panel_, mask_);
}

void weapon_info_layer::addPage(int level, int reached, const std::string& text, const std::string& tips,
                                const std::string& name, const std::string& icon) {
  // The template itself stays untouched and can be cloned again for the next level. A clone that
  // is not a layout adds no page.
  auto* page = dynamic_cast<engine::ui::Layout*>(inner_->clone());
  if (!page) return;
  page->setVisible(true);
  setText(page, "label_level", "Lv " + std::to_string(level));
  setText(page, "text1", text);
  setText(page, "text1_0", tips);
  setText(page, "Label_name", name);
  if (engine::ui::Widget* lock = engine::ui::UIHelper::seekWidgetByName(page, "lock")) {
    engine::ui::ImageView* picture = engine::ui::ImageView::create(icon, engine::ui::TextureResType::PLIST);
    picture->setName("icon");
    picture->setPosition(lock->getPosition());
    // The icon takes the lock's position one layer below it, so a visible lock is drawn over the
    // icon.
    page->addChild(picture, lock->getLocalZOrder() - 1);
    // With level 3 reached, pages 1 to 3 show no lock and pages 4 and up do.
    lock->setVisible(level > reached);
  }
  pageView_->addPage(page);
}

void weapon_info_layer::initWeapon(Weapon& weapon) {
  const int pages = pageCount(weapon.weaponLevelUp.size());
  for (int level = 1; level <= pages; ++level)
    addPage(level, weapon.getLevel(), arsenal_texts::weaponLevelText(weapon, level),
            arsenal_texts::weaponLevelTips(weapon, level), weapon.showName, weapon.iconPath);
  // Levels count from 1 and pages from 0. Level 3 of 5 opens index 2, and a level of 12 with ten
  // pages opens the last one, index 9.
  showPage(std::clamp(weapon.getLevel(), 1, pages) - 1);
}

void weapon_info_layer::initEquip(Equipment& equipment) {
  const int pages = pageCount(equipment.equipmentLevel.size());
  for (int level = 1; level <= pages; ++level)
    addPage(level, equipment.getLevel(), arsenal_texts::equipmentLevelText(equipment, level), "",
            equipment.showName, equipment.iconPath);
  showPage(std::clamp(equipment.getLevel(), 1, pages) - 1);
}

void weapon_info_layer::initItem(Item& item) {
  addPage(1, 1, arsenal_texts::itemText(item), "", item.showName, item.iconPath);
  // The one page shows the uses owned where the levels show their number.
  if (engine::ui::Layout* shown = pageView_->getPage(0)) setText(shown, "label_level", "x" + std::to_string(item.getUseTime()));
  // Switching the arrows off here is enough, because pageViewEvent returns before touching them
  // when there is a single page.
  HideBtn();
  showPage(0);
}

void weapon_info_layer::HideBtn() {
  if (engine::ui::Widget* bar = findWidget("bar_dian")) bar->setVisible(false);
  before_->setEnabled(false);
  next_->setEnabled(false);
}

void weapon_info_layer::showPage(int index) {
  pageView_->setCurPageIndex(index);
  // Called directly so that the dots, marker and arrows are right when the dialog opens, before
  // the player has turned a page.
  pageViewEvent();
}

void weapon_info_layer::pageViewEvent() {
  const int count = pageView_->getPageCount();
  const int page = pageView_->getCurPageIndex();
  // One dot a page; the marker rides on the current one.
  int i = 0;
  for (engine::Node* dot : dots_->getChildren()) {
    dot->setVisible(i < count);
    // A dot's position is relative to its container, so the container's own position is added. On
    // index 1 of 3 pages the marker sits on the second dot and both arrows are enabled.
    if (i == page) marker_->setPosition(dots_->getPosition() + dot->getPosition());
    ++i;
  }
  if (count <= 1) return;  // an item's page: both arrows stay off
  before_->setEnabled(page > 0);
  next_->setEnabled(page < count - 1);
}

void weapon_info_layer::go_beforeCallback(engine::Ref* sender, int event) {
  Game::BtnTouchBegin(sender, event);
  if (event != kTouchEnded) return;
  playClickSound();
  // The index is tested again here, so a tap on the first page scrolls nowhere.
  if (pageView_->getCurPageIndex() > 0) pageView_->scrollToPage(pageView_->getCurPageIndex() - 1);
}

void weapon_info_layer::go_nextCallback(engine::Ref* sender, int event) {
  Game::BtnTouchBegin(sender, event);
  if (event != kTouchEnded) return;
  playClickSound();
  if (pageView_->getCurPageIndex() < pageView_->getPageCount() - 1)
    pageView_->scrollToPage(pageView_->getCurPageIndex() + 1);
}

void weapon_info_layer::rePlayCallback(engine::Ref* sender, int event) {
  Game::BtnTouchBegin(sender, event);
  if (event != kTouchEnded) return;
  playClickSound();
  stopTouchHandler();
  // The exit animation gets the same panel and mask that onEnter animated in.
  Game::playUIExitAni(this, panel_, mask_);
}

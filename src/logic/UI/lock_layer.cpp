// The unlock dialog: its labels, its yes handler and its cancel button.
#include "logic/UI/lock_layer.h"

#include <memory>

#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"
#include "logic/UI/BackKey.h"
#include "logic/UI/Game.h"
#include "template/TemplateMgr.h"
#include "template/TemplateScene.h"

namespace {

// Fills the unlock dialog and runs its way out. init finds the widgets and refuses the dialog when
// one it depends on is missing, so yes_, panel_ and mask_ are set once it succeeds. The setters
// therefore come after creation. Cancelling first lets go of the touches, then starts the exit
// animation; the yes button does only what its handler does.
constexpr int kTouchEnded = static_cast<int>(engine::ui::Widget::TouchEventType::ENDED);

}  // namespace

bool lock_layer::init() {
  if (!initDialog(kLayoutFile)) return false;
  yes_ = findWidgetByTag(kYesTag);
  engine::ui::Widget* cancel = findWidgetByTag(kCancelTag);
  panel_ = findWidget("panel_ani");
  mask_ = findWidget("img_mask");
  // Without a cancel button the dialog would hold the screen for good.
  if (!yes_ || !cancel || !panel_ || !mask_) return false;
  cancel->addTouchEventListener([this](engine::Ref* sender, int event) { btnCancelCallback(sender, event); });
  BackKey::bind(this, cancel);
  return true;
}

void lock_layer::onEnter() {
  ModalDialog::onEnter();
  Game::playUIEnterAni(this, panel_, mask_);
}

void lock_layer::setTitle(const std::string& title) {
  if (auto* label = dynamic_cast<engine::ui::Text*>(findWidgetByTag(kTitleTag))) label->setText(title);
}

// The fallback text stays for stage 0, an absent manager, a null record or a template that cannot
// be made. The template object belongs to this method and is deleted on leaving the block, so its
// name is copied out first.
void lock_layer::setGuanka(int stageSN) {
  auto* label = dynamic_cast<engine::ui::Text*>(findWidgetByTag(kStageTag));
  if (!label) return;
  std::string name = Game::getInstance()->energyNotEnoughText;
  const TemplateMgr* mgr = TemplateMgr::getInstance();
  if (stageSN != 0 && mgr && !mgr->getRecord(stageSN).isNull()) {
    const std::unique_ptr<TemplateScene> stage(mgr->get<TemplateScene>(stageSN));
    if (stage) name = stage->showName;
  }
  label->setText(name);
}

void lock_layer::setMoney(int price) {
  if (auto* label = dynamic_cast<engine::ui::TextAtlas*>(findWidgetByTag(kPriceTag)))
    label->setStringValue(std::to_string(price));
}

void lock_layer::setYesBtnUserData(engine::Ref* object) { yes_->setUserObject(object); }

// The handler gets each touch event, not just the finished tap, and has to filter by event itself.
void lock_layer::setYesBtnCallback(YesHandler handler) { yes_->addTouchEventListener(std::move(handler)); }

void lock_layer::btnCancelCallback(engine::Ref* sender, int event) {
  Game::BtnTouchBegin(sender, event);
  if (event != kTouchEnded) return;
  playClickSound();
  stopTouchHandler();
  Game::playUIExitAni(this, panel_, mask_);
}

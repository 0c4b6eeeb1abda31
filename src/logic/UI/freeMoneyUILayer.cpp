// The free-money dialog: its two buttons and its drop-in entry.
#include "logic/UI/freeMoneyUILayer.h"

#include "engine/ui/Widget.h"
#include "logic/UI/BackKey.h"
#include "logic/UI/Game.h"
#include "logic/UI/SelectWallLayer.h"

namespace {

constexpr int kTouchEnded = static_cast<int>(engine::ui::Widget::TouchEventType::ENDED);
// The chooser goes above the dialog's own widgets.
constexpr int kChooserZ = 10;

}  // namespace

bool freeMoneyUILayer::init() {
  if (!initDialog(kLayoutFile)) return false;
  engine::ui::Widget* close = findWidget("btn_no");
  engine::ui::Widget* walls = findWidget("btn_no_4");
  panel_ = findWidget("panel_ani");
  mask_ = findWidget("img_mask");
  // Without a close button the dialog would hold the screen for good.
  if (!close || !walls || !panel_ || !mask_) return false;
  close->addTouchEventListener([this](engine::Ref* sender, int event) { btnNOCallback(sender, event); });
  BackKey::bind(this, close);
  walls->addTouchEventListener([this](engine::Ref* sender, int event) { btnFreeMoney4Callback(sender, event); });
  return true;
}

void freeMoneyUILayer::onEnter() {
  ModalDialog::onEnter();
  Game::playUIEnterAni(this, panel_, mask_);
}

void freeMoneyUILayer::btnNOCallback(engine::Ref* sender, int event) {
  Game::BtnTouchBegin(sender, event);
  if (event != kTouchEnded) return;
  playClickSound();
  stopTouchHandler();
  Game::playUIExitAni(this, panel_, mask_);
}

void freeMoneyUILayer::btnFreeMoney4Callback(engine::Ref* sender, int event) {
  Game::BtnTouchBegin(sender, event);
  if (event != kTouchEnded) return;
  playCoinSound();
  if (SelectWallLayer* chooser = SelectWallLayer::create()) addChild(chooser, kChooserZ);
}

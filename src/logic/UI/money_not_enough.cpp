// The money-missing notice: close and shop buttons, drop-in entry.
#include "logic/UI/money_not_enough.h"

#include "engine/ui/Widget.h"
#include "logic/UI/BackKey.h"
#include "logic/UI/Game.h"
#include "logic/UI/freeMoneyUILayer.h"

namespace {

// Runs the notice's two ways out. Both handlers see each touch event but act on the finished tap
// alone, and both stop holding the touches. Closing also flies the notice out, while the shop
// button leaves it standing and adds the free-money dialog to the same parent, one step higher.
constexpr int kTouchEnded = static_cast<int>(engine::ui::Widget::TouchEventType::ENDED);

}  // namespace

bool money_not_enough::init() {
  if (!initDialog(kLayoutFile)) return false;
  engine::ui::Widget* close = findWidget("guanbi");
  engine::ui::Widget* shop = findWidget("btn_shop");
  panel_ = findWidget("panel_ani");
  mask_ = findWidget("img_mask");
  // A layout lacking one of these four fails here, so the animations get a real panel and mask and
  // the notice cannot open without its close button.
  if (!close || !shop || !panel_ || !mask_) return false;
  close->addTouchEventListener([this](engine::Ref* sender, int event) { btnCloseCallback(sender, event); });
  BackKey::bind(this, close);
  shop->addTouchEventListener([this](engine::Ref* sender, int event) { btnShopCallback(sender, event); });
  return true;
}

void money_not_enough::onEnter() {
  ModalDialog::onEnter();
  Game::playUIEnterAni(this, panel_, mask_);
}

void money_not_enough::btnCloseCallback(engine::Ref* sender, int event) {
  Game::BtnTouchBegin(sender, event);
  if (event != kTouchEnded) return;
  playClickSound();
  stopTouchHandler();
  Game::playUIExitAni(this, panel_, mask_);
}

void money_not_enough::btnShopCallback(engine::Ref* sender, int event) {
  Game::BtnTouchBegin(sender, event);
  if (event != kTouchEnded) return;
  playCoinSound();
  stopTouchHandler();
  // The shop is the free-money dialog, over the notice and the screen it covers.
  if (engine::Node* screen = getParent())
    if (freeMoneyUILayer* dialog = freeMoneyUILayer::create()) screen->addChild(dialog, getLocalZOrder() + 1);
}

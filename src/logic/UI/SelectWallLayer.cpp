// The offer-wall chooser: four wall buttons and a close button.
#include "logic/UI/SelectWallLayer.h"

#include "common/AdsMgr.h"
#include "engine/base/Log.h"
#include "engine/ui/Widget.h"
#include "logic/UI/BackKey.h"
#include "logic/UI/DesktopAnswers.h"
#include "logic/UI/Game.h"

namespace {

// Wires the layout's close button and wall buttons to two handlers and plays the shared enter and
// exit animations on the panel and its mask. A tap on a wall turns the button's tag into a wall
// index, passes it to the ads facade and shows an answer; closing runs the exit animation.
constexpr const char* kTag = "SelectWallLayer";
constexpr int kTouchEnded = static_cast<int>(engine::ui::Widget::TouchEventType::ENDED);

}  // namespace

bool SelectWallLayer::init() {
  if (!initDialog(kLayoutFile)) return false;
  engine::ui::Widget* close = findWidgetByTag(kCloseTag);
  panel_ = findWidget("panel_ani");
  mask_ = findWidget("mask");
  // Close button, panel and mask are all required, because the code below and both animations use
  // them without another check.
  if (!close || !panel_ || !mask_) return false;
  close->addTouchEventListener([this](engine::Ref* sender, int event) { btnCallback_onClose(sender, event); });
  BackKey::bind(this, close);
  // A missing wall button only loses that wall.
  for (int i = 0; i < kWallCount; ++i) {
    if (engine::ui::Widget* wall = findWidgetByTag(kFirstWallTag + i))
      wall->addTouchEventListener([this](engine::Ref* sender, int event) { btnCallback_onSelect(sender, event); });
  }
  return true;
}

void SelectWallLayer::onEnter() {
  ModalDialog::onEnter();
  Game::playUIEnterAni(this, panel_, mask_);
}

void SelectWallLayer::btnCallback_onClose(engine::Ref* sender, int event) {
  Game::BtnTouchBegin(sender, event);
  if (event != kTouchEnded) return;
  Game::playUIExitAni(this, panel_, mask_);
}

void SelectWallLayer::btnCallback_onSelect(engine::Ref* sender, int event) {
  Game::BtnTouchBegin(sender, event);
  if (event != kTouchEnded) return;
  auto* button = dynamic_cast<engine::ui::Widget*>(sender);
  if (!button) return;
  // Tag 7 gives wall 0 and tag 10 gives wall 3; any other tag falls outside the range and is
  // dropped on the next line.
  const int wall = button->getTag() - kFirstWallTag;
  if (wall < 0 || wall >= kWallCount) return;
  // The facade has no service behind it yet; the line shows the choice was made.
  WF_LOG_INFO(kTag, "offer wall %d", wall);
  AdsMgr::getInstance()->showOfferWall(wall);
  DesktopAnswers::show(DesktopAnswers::Topic::OfferWall);
}

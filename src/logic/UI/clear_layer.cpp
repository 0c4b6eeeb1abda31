// The reset confirmation: reset and save the profile, or just close.
#include "logic/UI/clear_layer.h"

#include "common/SoundMgr.h"
#include "engine/base/Log.h"
#include "engine/ui/GUIReader.h"
#include "engine/ui/UIHelper.h"
#include "engine/ui/UILayer.h"
#include "logic/Player.h"
#include "logic/UI/Game.h"

namespace {

constexpr const char* kTag = "clear_layer";
constexpr int kTouchEnded = static_cast<int>(engine::ui::Widget::TouchEventType::ENDED);

void playClick() { SoundMgr::getInstance()->playEffect(Game::getInstance()->changUIAudio, false); }

}  // namespace

bool clear_layer::init() {
  if (!Layer::init()) return false;
  setTouchMode(engine::TouchMode::OneByOne);
  setTouchPriority(0);
  setSwallowsTouches(true);
  setTouchEnabled(true);

  root_ = engine::ui::GUIReader::widgetFromJsonFile(kLayoutFile);
  if (!root_) {
    WF_LOG_ERROR(kTag, "the reset dialog needs \"%s\"", kLayoutFile);
    return false;
  }
  root_->setSize(getContentSize());
  uiLayer_ = engine::ui::UILayer::create();
  uiLayer_->addWidget(root_);
  addChild(uiLayer_.get());

  const auto find = [this](const char* name) {
    engine::ui::Widget* widget = engine::ui::UIHelper::seekWidgetByName(root_, name);
    if (!widget) WF_LOG_WARN(kTag, "\"%s\" has no \"%s\"", kLayoutFile, name);
    return widget;
  };
  if (engine::ui::Widget* ok = find("Button_ok")) {
    ok->addTouchEventListener([this](engine::Ref* sender, int type) { button_ok_Callback(sender, type); });
  }
  if (engine::ui::Widget* no = find("Button_no")) {
    no->addTouchEventListener([this](engine::Ref* sender, int type) { button_no_Callback(sender, type); });
  }
  panel_ = find("panel_ani");
  mask_ = find("img_mask");
  return true;
}

void clear_layer::onEnter() {
  Layer::onEnter();
  // Our handler registered after our widgets did; among equal priorities the
  // newest goes first, so register the widgets again to keep them reachable.
  uiLayer_->unregisterFromTouchDispatcher();
  uiLayer_->registerWithTouchDispatcher();
  Game::playUIEnterAni(this, panel_, mask_);
}

bool clear_layer::onTouchBegan(engine::Touch*) { return true; }

void clear_layer::button_ok_Callback(engine::Ref* sender, int type) {
  Game::BtnTouchBegin(sender, type);
  if (type != kTouchEnded) return;
  playClick();
  Player* player = Player::getInstance();
  player->reset();
  player->save();
  close();
}

void clear_layer::button_no_Callback(engine::Ref* sender, int type) {
  Game::BtnTouchBegin(sender, type);
  if (type != kTouchEnded) return;
  playClick();
  close();
}

void clear_layer::close() {
  setTouchEnabled(false);
  Game::playUIExitAni(this, panel_, mask_);
}

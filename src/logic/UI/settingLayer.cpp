// The settings dialog: the sound switch, the reset dialog and closing.
#include "logic/UI/settingLayer.h"

#include "common/SoundMgr.h"
#include "engine/base/Log.h"
#include "engine/ui/GUIReader.h"
#include "engine/ui/UIHelper.h"
#include "engine/ui/UILayer.h"
#include "logic/UI/Game.h"
#include "logic/UI/clear_layer.h"

namespace {

constexpr const char* kTag = "settingLayer";
constexpr int kTouchEnded = static_cast<int>(engine::ui::Widget::TouchEventType::ENDED);
constexpr int kDialogZ = 10;

void playClick() { SoundMgr::getInstance()->playEffect(Game::getInstance()->changUIAudio, false); }

}  // namespace

bool settingLayer::init() {
  if (!Layer::init()) return false;
  setTouchMode(engine::TouchMode::OneByOne);
  setTouchPriority(0);
  setSwallowsTouches(true);
  setTouchEnabled(true);

  root_ = engine::ui::GUIReader::widgetFromJsonFile(kLayoutFile);
  if (!root_) {
    WF_LOG_ERROR(kTag, "the settings dialog needs \"%s\"", kLayoutFile);
    return false;
  }
  root_->setSize(getContentSize());
  uiLayer_ = engine::ui::UILayer::create();
  uiLayer_->addWidget(root_);
  addChild(uiLayer_.get());

  using engine::ui::UIHelper;
  const auto find = [this](const char* name) {
    engine::ui::Widget* widget = UIHelper::seekWidgetByName(root_, name);
    if (!widget) WF_LOG_WARN(kTag, "\"%s\" has no \"%s\"", kLayoutFile, name);
    return widget;
  };
  using Handler = void (settingLayer::*)(engine::Ref*, int);
  const auto wire = [this, &find](const char* name, Handler handler) {
    if (engine::ui::Widget* widget = find(name)) {
      widget->addTouchEventListener([this, handler](engine::Ref* sender, int type) { (this->*handler)(sender, type); });
    }
  };
  wire("close", &settingLayer::onClose);
  wire("reset", &settingLayer::onReset);
  wire("btn_ok", &settingLayer::btn_okCallBack);
  wire("btn_no", &settingLayer::btn_noCallBack);
  panel_ = find("panel_ani");
  mask_ = find("img_mask");
  switchIcon_ = find("effectsMusiceIcon");

  showSwitch(SoundMgr::getInstance()->getBackgroundMusicVolume() >= kOnThreshold);
  return true;
}

void settingLayer::onEnter() {
  Layer::onEnter();
  // Our handler registered after our widgets did; among equal priorities the
  // newest goes first, so register the widgets again to keep them reachable.
  uiLayer_->unregisterFromTouchDispatcher();
  uiLayer_->registerWithTouchDispatcher();
  Game::playUIEnterAni(this, panel_, mask_);
}

bool settingLayer::onTouchBegan(engine::Touch*) { return true; }

void settingLayer::showSwitch(bool on) {
  if (switchIcon_) switchIcon_->setPosition(on ? kSwitchOnPosition : kSwitchOffPosition);
}

void settingLayer::muisicONOFF(bool on) {
  const float volume = on ? 1.0f : 0.0f;
  SoundMgr* sound = SoundMgr::getInstance();
  sound->setBackgroundMusicVolume(volume);
  sound->setEffectsVolume(volume);
  showSwitch(on);
}

void settingLayer::btn_okCallBack(engine::Ref*, int type) {
  if (type != kTouchEnded) return;
  playClick();
  muisicONOFF(true);
}

void settingLayer::btn_noCallBack(engine::Ref*, int type) {
  if (type != kTouchEnded) return;
  playClick();
  muisicONOFF(false);
}

void settingLayer::onClose(engine::Ref* sender, int type) {
  Game::BtnTouchBegin(sender, type);
  if (type != kTouchEnded) return;
  playClick();
  setTouchEnabled(false);
  Game::playUIExitAni(this, panel_, mask_);
}

void settingLayer::onReset(engine::Ref* sender, int type) {
  Game::BtnTouchBegin(sender, type);
  if (type != kTouchEnded) return;
  playClick();
  if (clear_layer* dialog = clear_layer::create()) addChild(dialog, kDialogZ);
}

// The settings dialog: the sound switch, the reset dialog and closing.
#include "logic/UI/settingLayer.h"

#include "common/SoundMgr.h"
#include "engine/base/Log.h"
#include "engine/ui/Widget.h"
#include "logic/UI/BackKey.h"
#include "logic/UI/Game.h"
#include "logic/UI/clear_layer.h"

namespace {

// Opens with the switch placed from the current music volume, then changes sound at once as its
// buttons are tapped. The on and off buttons both go through muisicONOFF, which sets the two
// volumes and moves the icon, so the picture and the sound stay in step. Closing passes through
// closeDialog, which uses the layer's touch flag to run the exit once.
constexpr const char* kTag = "settingLayer";
constexpr int kTouchEnded = static_cast<int>(engine::ui::Widget::TouchEventType::ENDED);
constexpr int kDialogZ = 10;


}  // namespace

bool settingLayer::init() {
  if (!initDialog(kLayoutFile)) {
    WF_LOG_ERROR(kTag, "the settings dialog needs \"%s\"", kLayoutFile);
    return false;
  }
  using Handler = void (settingLayer::*)(engine::Ref*, int);
  // A button missing from the layout is passed over and the dialog still opens; only a missing
  // layout makes init fail.
  const auto wire = [this](const char* name, Handler handler) {
    if (engine::ui::Widget* widget = findWidget(name)) {
      widget->addTouchEventListener([this, handler](engine::Ref* sender, int type) { (this->*handler)(sender, type); });
    }
  };
  wire("close", &settingLayer::onClose);
  BackKey::bind(this, findWidget("close", false));
  wire("reset", &settingLayer::onReset);
  wire("btn_ok", &settingLayer::btn_okCallBack);
  wire("btn_no", &settingLayer::btn_noCallBack);
  panel_ = findWidget("panel_ani");
  mask_ = findWidget("img_mask");
  switchIcon_ = findWidget("effectsMusiceIcon");

  // Only the music volume is read, since the switch sets both together: 0.5 already shows as on,
  // 0.4 as off.
  showSwitch(SoundMgr::getInstance()->getBackgroundMusicVolume() >= kOnThreshold);
  return true;
}

void settingLayer::onEnter() {
  ModalDialog::onEnter();
  Game::playUIEnterAni(this, panel_, mask_);
}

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
  playClickSound();
  muisicONOFF(true);
}

void settingLayer::btn_noCallBack(engine::Ref*, int type) {
  if (type != kTouchEnded) return;
  playClickSound();
  muisicONOFF(false);
}

void settingLayer::onClose(engine::Ref* sender, int type) {
  Game::BtnTouchBegin(sender, type);
  if (type != kTouchEnded) return;
  playClickSound();
  closeDialog();
}

// Public, so it can be called while the exit animation is running. The first call clears the touch
// flag and a second one stops at the test, which keeps the animation from starting twice.
void settingLayer::closeDialog() {
  if (!isTouchEnabled()) return;  // already on its way out
  setTouchEnabled(false);
  Game::playUIExitAni(this, panel_, mask_);
}

void settingLayer::onReset(engine::Ref* sender, int type) {
  Game::BtnTouchBegin(sender, type);
  if (type != kTouchEnded) return;
  playClickSound();
  if (clear_layer* dialog = clear_layer::create()) addChild(dialog, kDialogZ);
}

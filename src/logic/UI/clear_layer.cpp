// The reset confirmation: reset and save the profile, or just close.
#include "logic/UI/clear_layer.h"

#include "engine/base/Log.h"
#include "engine/ui/Widget.h"
#include "logic/Player.h"
#include "logic/UI/BackKey.h"
#include "logic/UI/Game.h"
#include "logic/UI/NoticeToast.h"
#include "logic/UI/settingLayer.h"

namespace {

// Asks before wiping the profile: the OK handler resets and saves the player, then closes this
// dialog and the settings under it, while the No handler just closes. Both act on the touch's end,
// and both leave through close().
constexpr const char* kTag = "clear_layer";
constexpr int kTouchEnded = static_cast<int>(engine::ui::Widget::TouchEventType::ENDED);


}  // namespace

bool clear_layer::init() {
  if (!initDialog(kLayoutFile)) {
    WF_LOG_ERROR(kTag, "the reset dialog needs \"%s\"", kLayoutFile);
    return false;
  }
  if (engine::ui::Widget* ok = findWidget("Button_ok")) {
    ok->addTouchEventListener([this](engine::Ref* sender, int type) { button_ok_Callback(sender, type); });
  }
  if (engine::ui::Widget* no = findWidget("Button_no")) {
    BackKey::bind(this, no);
    no->addTouchEventListener([this](engine::Ref* sender, int type) { button_no_Callback(sender, type); });
  }
  panel_ = findWidget("panel_ani");
  mask_ = findWidget("img_mask");
  return true;
}

void clear_layer::onEnter() {
  ModalDialog::onEnter();
  Game::playUIEnterAni(this, panel_, mask_);
}

void clear_layer::button_ok_Callback(engine::Ref* sender, int type) {
  Game::BtnTouchBegin(sender, type);
  if (type != kTouchEnded) return;
  playClickSound();
  Player* player = Player::getInstance();
  player->reset();
  // Saved straight after the reset, so the cleared state is stored before any dialog starts to
  // close.
  player->save();
  close();
  // Done: the settings under this dialog close too, and the title says so.
  if (auto* settings = dynamic_cast<settingLayer*>(getParent())) {
    settings->closeDialog();
    NoticeToast::show("Progress reset: your profile is back at the start of the trail.");
  }
}

void clear_layer::button_no_Callback(engine::Ref* sender, int type) {
  Game::BtnTouchBegin(sender, type);
  if (type != kTouchEnded) return;
  playClickSound();
  close();
}

void clear_layer::close() {
  // Touch handling stops before the exit animation starts, not when it ends.
  setTouchEnabled(false);
  Game::playUIExitAni(this, panel_, mask_);
}

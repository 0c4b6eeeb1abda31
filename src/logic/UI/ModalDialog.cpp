// The modal touch claim, widget layer and sounds shared by the dialogs.
#include "logic/UI/ModalDialog.h"

#include <vector>

#include "common/SoundMgr.h"
#include "engine/base/Log.h"
#include "engine/ui/GUIReader.h"
#include "engine/ui/UIHelper.h"
#include "engine/ui/UILayer.h"
#include "engine/ui/Widget.h"
#include "logic/UI/BackKey.h"
#include "logic/UI/Game.h"

namespace {

constexpr const char* kTag = "ModalDialog";

}  // namespace

// Returning true claims the touch, and the swallowing set in initDialog() then keeps it from
// layers served later.
bool ModalDialog::onTouchBegan(engine::Touch* /*touch*/) { return true; }

// Must succeed before the find methods are used, since they search root_, which is set only near
// the end. On false the caller has no widget tree to work with.
bool ModalDialog::initDialog(const std::string& file) {
  if (!engine::Layer::init()) return false;
  layoutFile_ = file;
  setTouchMode(engine::TouchMode::OneByOne);
  setTouchPriority(kTouchPriority);
  setSwallowsTouches(true);
  setTouchEnabled(true);

  engine::ui::Widget* root = engine::ui::GUIReader::widgetFromJsonFile(file);
  if (!root) return false;
  engine::ui::UILayer* uiLayer = engine::ui::UILayer::create();
  if (!uiLayer) return false;
  // The widgets share the dialog's priority. Served after it, they would get no touches, because
  // the dialog swallows each one.
  uiLayer->setTouchPriority(kTouchPriority);
  root->setSize(uiLayer->getContentSize());
  uiLayer->addWidget(root);
  addChild(uiLayer);
  uiLayer_ = uiLayer;
  root_ = root;
  // The topmost dialog takes the back key; dialogs with a close button give
  // it that button (BackKey::bind again).
  BackKey::bind(this, nullptr);
  return true;
}

// `required` only decides whether a miss is logged; the result is null either way, so callers
// still have to check it.
engine::ui::Widget* ModalDialog::findWidget(const std::string& name, bool required) const {
  engine::ui::Widget* widget = engine::ui::UIHelper::seekWidgetByName(root_, name);
  if (!widget && required) WF_LOG_ERROR(kTag, "%s: no widget named \"%s\"", layoutFile_.c_str(), name.c_str());
  return widget;
}

engine::ui::Widget* ModalDialog::findWidgetByTag(int tag, bool required) const {
  engine::ui::Widget* widget = engine::ui::UIHelper::seekWidgetByTag(root_, tag);
  if (!widget && required) WF_LOG_ERROR(kTag, "%s: no widget with tag %d", layoutFile_.c_str(), tag);
  return widget;
}

// An empty sound name in the game record means a silent click.
void ModalDialog::playClickSound() {
  const std::string& click = Game::getInstance()->changUIAudio;
  if (!click.empty()) SoundMgr::getInstance()->playEffect(click, false);
}

void ModalDialog::playCoinSound() {
  const std::vector<std::string>& coins = Game::getInstance()->moneyAudio;
  // front() on an empty vector is undefined, so the return is needed; of several sounds only the
  // first is played.
  if (coins.empty()) {
    WF_LOG_ERROR(kTag, "data/data.dat: the game record has no \"MoneyAudio\" sound");
    return;
  }
  SoundMgr::getInstance()->playEffect(coins.front(), false);
}

// The in-game notice: its texts, its one or two buttons and its back key.
#include "logic/UI/NoticeDialog.h"

#include "engine/base/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "logic/UI/BackKey.h"
#include "logic/UI/Game.h"

namespace {

// Builds a notice from a layout file and runs the chosen answer exactly once. show() goes through
// create() and initNotice(), which stores the choices in the dialog and wires each button, and the
// back key, to choose(). choose() then starts the exit animation and runs the action last. The
// closing_ flag is shared by both buttons, so the first answer wins.
constexpr const char* kTag = "NoticeDialog";
constexpr int kTouchEnded = static_cast<int>(engine::ui::Widget::TouchEventType::ENDED);

}  // namespace

NoticeDialog* NoticeDialog::create(const std::string& title, const std::string& text, Choice first,
                                   std::optional<Choice> second) {
  auto* dialog = new NoticeDialog();
  if (dialog->initNotice(title, text, std::move(first), std::move(second))) {
    dialog->autorelease();
    return dialog;
  }
  // Not yet autoreleased at this point, so a failed dialog is deleted directly.
  delete dialog;
  return nullptr;
}

NoticeDialog* NoticeDialog::show(engine::Node* parent, const std::string& title, const std::string& text,
                                 Choice first, std::optional<Choice> second) {
  if (!parent) return nullptr;
  NoticeDialog* dialog = create(title, text, std::move(first), std::move(second));
  if (dialog) parent->addChild(dialog, kZOrder);
  return dialog;
}

bool NoticeDialog::initNotice(const std::string& title, const std::string& text, Choice first,
                        std::optional<Choice> second) {
  if (!initDialog(kLayoutFile)) {
    WF_LOG_ERROR(kTag, "notices need \"%s\"", kLayoutFile);
    return false;
  }
  panel_ = findWidget("panel_ani");
  mask_ = findWidget("img_mask");
  auto* ok = dynamic_cast<engine::ui::Button*>(findWidget("btn_ok"));
  auto* no = dynamic_cast<engine::ui::Button*>(findWidget("btn_no"));
  // Panel, mask and both buttons are required, even for a notice with one answer, since btn_no's
  // place is used to centre btn_ok. The two text labels may be missing; their text is then left
  // out.
  if (!panel_ || !mask_ || !ok || !no) return false;
  if (auto* label = dynamic_cast<engine::ui::Text*>(findWidget("lbl_title"))) label->setText(title);
  if (auto* label = dynamic_cast<engine::ui::Text*>(findWidget("lbl_body"))) label->setText(text);
  // Kept as a member because the listener runs long after this call. The label is read from
  // first_, as `first` has been moved from.
  first_ = std::move(first);
  ok->setTitleText(first_.label);
  ok->addTouchEventListener([this](engine::Ref* sender, int type) { choose(sender, type, first_); });
  if (second) {
    second_ = std::move(*second);
    no->setTitleText(second_.label);
    no->addTouchEventListener([this](engine::Ref* sender, int type) { choose(sender, type, second_); });
    BackKey::bind(this, no);
  } else {
    // One answer: it stands in the middle, and the back key gives it.
    no->setEnabled(false);
    // Midway between the two: with the buttons at x 200 and 440, the single one stands at 320.
    ok->setPositionX((ok->getPositionX() + no->getPositionX()) * 0.5f);
    BackKey::bind(this, ok);
  }
  return true;
}

void NoticeDialog::onEnter() {
  ModalDialog::onEnter();
  Game::playUIEnterAni(this, panel_, mask_);
}

void NoticeDialog::choose(engine::Ref* sender, int type, const Choice& choice) {
  Game::BtnTouchBegin(sender, type);
  // Ignores further taps while the exit animation plays, so an action cannot run twice.
  if (type != kTouchEnded || closing_) return;
  closing_ = true;
  playClickSound();
  stopTouchHandler();
  // The action may replace the scene or end the game; the dialog leaves first.
  const std::function<void()> action = choice.action;
  Game::playUIExitAni(this, panel_, mask_);
  // Called through the local copy, so it does not read the dialog's members after the exit has
  // begun. An empty action, as in show()'s default choice, just closes the notice.
  if (action) action();
}

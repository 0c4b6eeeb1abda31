// NoticeDialog: a short in-game notice or question in the game's own style —
// a title, a few lines and one or two buttons. It carries the about text, the
// quit question on the title screen, and the answer of every button that has
// nothing to open on a desktop (store rating, offer walls, the shop).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "logic/UI/ModalDialog.h"

namespace engine {
class Node;
class Ref;
}  // namespace engine

class NoticeDialog : public ModalDialog {
 public:
  static constexpr const char* kLayoutFile = "ui/notice/notice.ExportJson";
  // Drawn above every other dialog of a screen.
  static constexpr int kZOrder = 100;

  struct Choice {
    std::string label;
    std::function<void()> action;  // run after the dialog starts closing; may be empty
  };

  // A notice with one button; `second` adds the other (the back key picks
  // it, else the first). Null when the layout cannot be read.
  static NoticeDialog* create(const std::string& title, const std::string& text, Choice first,
                              std::optional<Choice> second = std::nullopt);
  // create() added to `parent` above its dialogs; returns the dialog or null.
  static NoticeDialog* show(engine::Node* parent, const std::string& title, const std::string& text,
                            Choice first = {"OK", {}}, std::optional<Choice> second = std::nullopt);

  const char* getClassName() const override { return "NoticeDialog"; }
  void onEnter() override;

 private:
  bool initNotice(const std::string& title, const std::string& text, Choice first, std::optional<Choice> second);
  void choose(engine::Ref* sender, int type, const Choice& choice);

  Choice first_, second_;
  engine::ui::Widget* panel_ = nullptr;
  engine::ui::Widget* mask_ = nullptr;
  bool closing_ = false;
};

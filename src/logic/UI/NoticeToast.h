// NoticeToast: a short line over the running screen that fades in, stays a
// moment and fades out, taking no touches — the answer of buttons that have
// nothing to open on a desktop, and of a tap on a locked stage.
#pragma once

#include <string>

#include "engine/render/Layer.h"

class NoticeToast : public engine::Layer {
 public:
  static constexpr const char* kName = "notice_toast";
  // Seconds the notice stays fully shown.
  static constexpr float kShowSeconds = 2.4f;

  // Shows `text` over the running scene, replacing a notice still shown.
  // Null when there is no running scene.
  static NoticeToast* show(const std::string& text);

  const char* getClassName() const override { return "NoticeToast"; }
  const std::string& getText() const { return text_; }

 private:
  bool initWithText(const std::string& text);
  std::string text_;
};

// Text: a label widget — a system-font text whose size follows the text, or
// a fixed text area when it is given a size.
#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/Label.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class Text : public Widget {
 public:
  static Text* create();
  static Text* create(const std::string& text, const std::string& fontName, float fontSize);
  Text();
  const char* getClassName() const override { return "Text"; }

  void setText(const std::string& text);
  void setString(const std::string& text) { setText(text); }
  const std::string& getStringValue() const { return label_->getString(); }
  const std::string& getString() const { return getStringValue(); }

  void setFontSize(float size);
  float getFontSize() const { return label_->getFontSize(); }
  void setFontName(const std::string& fontName);
  const std::string& getFontName() const { return label_->getFontName(); }
  // The text's own colour (the widget's colour tints it further).
  void setTextColor(const Color3B& color);
  const Color3B& getTextColor() const { return label_->getColor(); }

  // A fixed box for the text (Size::ZERO: fit the text). Setting the
  // widget's size sets this box.
  void setTextAreaSize(const Size& size);
  const Size& getTextAreaSize() const { return label_->getDimensions(); }
  void setTextHorizontalAlignment(TextHAlignment alignment);
  TextHAlignment getTextHorizontalAlignment() const { return label_->getHorizontalAlignment(); }
  void setTextVerticalAlignment(TextVAlignment alignment);
  TextVAlignment getTextVerticalAlignment() const { return label_->getVerticalAlignment(); }

  void setContentSize(const Size& size) override { setTextAreaSize(size); }

 protected:
  Widget* createCloneInstance() const override;
  void copySpecialProperties(const Widget& source) override;
  void onSizeChanged() override;

 private:
  // The widget takes the label's size.
  void adaptToLabel();

  RefPtr<Label> label_;
};

}  // namespace engine::ui

// Text: the label renderer and the size that follows it.
#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/base/CreateFunc.h"

namespace engine::ui {

// Shows a string through one inner Label and keeps the widget's size equal to what that label
// measures. The setters for text, font, alignment and area write to the label and then call
// adaptToLabel, which passes the label's size to setAdaptedSize; that in turn calls onSizeChanged,
// which puts the label at the centre. A colour change alters no size, so it only refreshes the
// inner renderers.
Text* Text::create() { return createAutoreleased<Text>(); }

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
  Text* label = create();
  if (!label) return nullptr;
  label->setFontName(fontName);
  label->setFontSize(fontSize);
  label->setText(text);
  return label;
}

Text::Text() {
  label_ = Label::create("", "", 20.0f);
  addInnerRenderer(label_.get());
}

void Text::setText(const std::string& text) {
  label_->setString(text);
  adaptToLabel();
}

void Text::setFontSize(float size) {
  label_->setFontSize(size);
  adaptToLabel();
}

void Text::setFontName(const std::string& fontName) {
  label_->setFontName(fontName);
  adaptToLabel();
}

void Text::setTextColor(const Color3B& color) {
  label_->setColor(color);
  refreshInnerRenderers();
}

void Text::setTextAreaSize(const Size& size) {
  // Negative sides are clamped to 0, while the custom-size flag is set as soon as one side is
  // positive: (200, 0) passes true, (0, 0) passes false.
  label_->setDimensions(Size(std::max(0.0f, size.width), std::max(0.0f, size.height)));
  setCustomSize(size.width > 0 || size.height > 0);
  adaptToLabel();
}

void Text::setTextHorizontalAlignment(TextHAlignment alignment) {
  label_->setHorizontalAlignment(alignment);
  adaptToLabel();
}

void Text::setTextVerticalAlignment(TextVAlignment alignment) {
  label_->setVerticalAlignment(alignment);
  adaptToLabel();
}

void Text::adaptToLabel() { setAdaptedSize(label_->getContentSize()); }

void Text::onSizeChanged() {
  const Size& size = getContentSize();
  label_->setPosition(size.width * 0.5f, size.height * 0.5f);
}

Widget* Text::createCloneInstance() const { return Text::create(); }

void Text::copySpecialProperties(const Widget& source) {
  const auto& other = static_cast<const Text&>(source);
  // Writes to the label directly, so the size is adapted once at the end and the custom-size flag
  // taken over by copyProperties is left alone.
  label_->setFontName(other.getFontName());
  label_->setFontSize(other.getFontSize());
  label_->setDimensions(other.getTextAreaSize());
  label_->setHorizontalAlignment(other.getTextHorizontalAlignment());
  label_->setVerticalAlignment(other.getTextVerticalAlignment());
  label_->setString(other.getStringValue());
  label_->setColor(other.getTextColor());
  refreshInnerRenderers();
  adaptToLabel();
}

}  // namespace engine::ui

// TextAtlas: the char-map label renderer.
#include "engine/ui/TextAtlas.h"

#include <algorithm>

#include "engine/base/CreateFunc.h"

namespace engine::ui {

// Draws text from a character map through an inner LabelAtlas that is rebuilt whenever the map
// properties are set. The text, file, item size and first character are also kept in the widget,
// so they can be read or cloned while no label exists. After a change, adaptToLabel takes the
// label's size and onSizeChanged centres the label.
TextAtlas* TextAtlas::create() { return createAutoreleased<TextAtlas>(); }

TextAtlas* TextAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                             const std::string& startCharMap) {
  TextAtlas* atlas = create();
  if (atlas) atlas->setProperty(text, charMapFile, itemWidth, itemHeight, startCharMap);
  return atlas;
}

void TextAtlas::setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                            const std::string& startCharMap) {
  // Only the first byte counts, and the cast to unsigned char keeps bytes above 127 positive: "0"
  // gives 48, a byte 0xE9 gives 233.
  const int startChar = startCharMap.empty() ? 0 : static_cast<unsigned char>(startCharMap[0]);
  setProperty(text, charMapFile, itemWidth, itemHeight, startChar);
}

void TextAtlas::setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                            int startChar) {
  text_ = text;
  charMapFile_ = charMapFile;
  itemWidth_ = std::max(0, itemWidth);
  itemHeight_ = std::max(0, itemHeight);
  startChar_ = startChar;
  Node* old = label_.get();
  // Holds the replaced label until replaceInnerRenderer has looked it up by pointer, since
  // assigning label_ drops the widget's own reference.
  RefPtr<Node> keep(old);
  label_ = charMapFile.empty() ? nullptr : LabelAtlas::create(text, charMapFile, itemWidth_, itemHeight_, startChar);
  replaceInnerRenderer(old, label_.get());
  if (label_) label_->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  adaptToLabel();
}

void TextAtlas::setStringValue(const std::string& text) {
  text_ = text;
  if (label_) label_->setString(text);
  adaptToLabel();
}

const std::string& TextAtlas::getStringValue() const { return text_; }

// Without a label the size stays as it was, and onSizeChanged below returns at once.
void TextAtlas::adaptToLabel() {
  if (label_) setAdaptedSize(label_->getContentSize());
  else onSizeChanged();
}

void TextAtlas::onSizeChanged() {
  if (!label_) return;
  const Size& size = getContentSize();
  label_->setPosition(size.width * 0.5f, size.height * 0.5f);
}

Widget* TextAtlas::createCloneInstance() const { return TextAtlas::create(); }

void TextAtlas::copySpecialProperties(const Widget& source) {
  const auto& other = static_cast<const TextAtlas&>(source);
  setProperty(other.text_, other.charMapFile_, other.itemWidth_, other.itemHeight_, other.startChar_);
}

}  // namespace engine::ui

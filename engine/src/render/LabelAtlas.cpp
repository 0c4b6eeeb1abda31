// LabelAtlas: cells of a character map, one quad each.
#include "engine/render/LabelAtlas.h"

#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/DrawContext.h"

namespace engine {

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                               int startChar) {
  Texture2D* charMap = TextureCache::getInstance()->addImage(charMapFile);
  if (!charMap) {
    WF_LOG_ERROR("LabelAtlas", "char map \"%s\" missing: the label \"%s\" stays empty", charMapFile.c_str(),
                 text.c_str());
  }
  // A missing map is passed on as null, so the caller still gets a label; getColumns and getRows
  // then give 0 and draw returns early.
  return create(text, charMap, itemWidth, itemHeight, startChar);
}

LabelAtlas* LabelAtlas::create(const std::string& text, Texture2D* charMap, int itemWidth, int itemHeight,
                               int startChar) {
  auto* label = new LabelAtlas();
  label->initWithString(text, charMap, itemWidth, itemHeight, startChar);
  label->autorelease();
  return label;
}

bool LabelAtlas::initWithString(const std::string& text, Texture2D* charMap, int itemWidth, int itemHeight,
                                int startChar) {
  if (itemWidth <= 0 || itemHeight <= 0) {
    WF_LOG_ERROR("LabelAtlas", "cell size %d x %d is not positive: the label \"%s\" stays empty", itemWidth, itemHeight,
                 text.c_str());
    // Both sides are zeroed even if only one was bad: the content size becomes 0 by 0, and the
    // column and row counts are 0 instead of a division by zero.
    itemWidth = itemHeight = 0;
  }
  charMap_.reset(charMap);
  itemWidth_ = itemWidth;
  itemHeight_ = itemHeight;
  startChar_ = startChar;
  text_ = text;
  updateContentSize();
  return true;
}

std::string LabelAtlas::getDescription() const { return Node::getDescription() + " text=\"" + text_ + "\""; }

void LabelAtlas::setString(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  updateContentSize();
}

// The width counts bytes of the text, drawn or not: "1250" with cells 16 wide is 64 wide. It reads
// text_ and the cell size, so both must be set before the call.
void LabelAtlas::updateContentSize() {
  setContentSize(
      Size(static_cast<float>(text_.size()) * static_cast<float>(itemWidth_), static_cast<float>(itemHeight_)));
}

// Integer division leaves out a partial column at the right edge: a map 100 pixels wide with cells
// of 16 has 6 columns.
int LabelAtlas::getColumns() const { return charMap_ && itemWidth_ > 0 ? charMap_->getPixelsWide() / itemWidth_ : 0; }

int LabelAtlas::getRows() const { return charMap_ && itemHeight_ > 0 ? charMap_->getPixelsHigh() / itemHeight_ : 0; }

void LabelAtlas::draw(DrawContext& context, const AffineTransform& worldTransform) {
  const int columns = getColumns(), rows = getRows();
  if (columns <= 0 || rows <= 0) return;
  context.countTextDraw();
  QuadCommand quad;
  quad.texture = charMap_.get();
  quad.size = Size(static_cast<float>(itemWidth_), static_cast<float>(itemHeight_));
  quad.color = Color4B(getDisplayedColor(), getDisplayedOpacity());
  for (std::size_t i = 0; i < text_.size(); ++i) {
    // Going through unsigned char keeps bytes above 127 from turning negative. With a start
    // character of 48, '3' (51) is cell 3.
    const int cell = static_cast<int>(static_cast<unsigned char>(text_[i])) - startChar_;
    // A character without a cell is skipped but keeps its place, because the position below comes
    // from i and not from the number of quads drawn.
    if (cell < 0 || cell >= columns * rows) continue;
    // Cells are numbered row by row from the map's origin: with 10 columns of 16 by 20 cells, cell
    // 13 is column 3 of row 1, at (48, 20).
    quad.source =
        Rect(static_cast<float>((cell % columns) * itemWidth_), static_cast<float>((cell / columns) * itemHeight_),
             static_cast<float>(itemWidth_), static_cast<float>(itemHeight_));
    quad.transform = AffineTransform::translation(static_cast<float>(i) * static_cast<float>(itemWidth_), 0.0f)
                         .concat(worldTransform);
    context.drawQuad(quad);
  }
}

}  // namespace engine

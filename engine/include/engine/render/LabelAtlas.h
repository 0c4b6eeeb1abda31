// LabelAtlas: a number label drawn from a character-map picture (money,
// energy, kill counts). Character c shows cell (c - startChar) of the
// picture, cells counted left to right, then top to bottom.
#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

class LabelAtlas : public Node {
 public:
  // The char map by resource name through the texture cache. A missing
  // picture is logged (naming it) and gives a label that draws nothing.
  static LabelAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                            int startChar);
  static LabelAtlas* create(const std::string& text, Texture2D* charMap, int itemWidth, int itemHeight, int startChar);

  LabelAtlas() = default;
  bool initWithString(const std::string& text, Texture2D* charMap, int itemWidth, int itemHeight, int startChar);
  const char* getClassName() const override { return "LabelAtlas"; }
  std::string getDescription() const override;

  // One cell per byte; content size = length x itemWidth by itemHeight.
  void setString(const std::string& text);
  const std::string& getString() const { return text_; }

  Texture2D* getTexture() const { return charMap_.get(); }
  int getItemWidth() const { return itemWidth_; }
  int getItemHeight() const { return itemHeight_; }
  int getStartChar() const { return startChar_; }
  // Cells in the picture across and down (0 without a picture).
  int getColumns() const;
  int getRows() const;

  // One quad per character; a character without a cell in the picture
  // leaves its place blank.
  void draw(DrawContext& context, const AffineTransform& worldTransform) override;

 private:
  void updateContentSize();

  std::string text_;
  RefPtr<Texture2D> charMap_;
  int itemWidth_ = 0, itemHeight_ = 0;
  int startChar_ = 0;
};

}  // namespace engine

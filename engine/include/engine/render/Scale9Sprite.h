// Scale9Sprite: a nine-slice picture (the tutorial's tips box, stretched
// lines and panels). Cap insets cut the picture into a 3 x 3 grid; when the
// node is sized, the corners keep their size, the edges stretch along their
// length and the centre stretches both ways.
#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/DrawContext.h"
#include "engine/scene/Node.h"

namespace engine {

class Scale9Sprite : public Node {
 public:
  // `capInsets`: the centre cell in the picture's pixels, origin top-left
  // (x, y = the left and top cap sizes). Rect::ZERO cuts the picture in thirds.
  // A missing picture or frame is logged (naming it) and gives a node that
  // draws nothing but still takes a size.
  static Scale9Sprite* create(const std::string& file, const Rect& capInsets = Rect::ZERO);
  static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets = Rect::ZERO);
  static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);

  Scale9Sprite();
  bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);
  const char* getClassName() const override { return "Scale9Sprite"; }

  // Keeps the size the node was given; the picture's own size when it had none.
  void setSpriteFrame(SpriteFrame* frame);
  SpriteFrame* getSpriteFrame() const { return frame_.get(); }
  void setCapInsets(const Rect& capInsets) { capInsets_ = capInsets; }
  const Rect& getCapInsets() const { return capInsets_; }
  // The size drawn (same as the content size). Smaller than the caps
  // together, the caps shrink in proportion and the centre vanishes.
  void setPreferredSize(const Size& size) { setContentSize(size); }
  Size getPreferredSize() const { return getContentSize(); }
  // The picture's untrimmed size.
  Size getOriginalSize() const;

  void setBlendMode(BlendMode mode) { blend_ = mode; }
  BlendMode getBlendMode() const { return blend_; }

  // Nine quads (empty cells are skipped).
  void draw(DrawContext& context, const AffineTransform& worldTransform) override;

 private:
  // The centre cell actually used: insets clamped into the picture, thirds for zero.
  Rect effectiveCenter(const Size& original) const;

  RefPtr<SpriteFrame> frame_;
  Rect capInsets_;
  BlendMode blend_ = BlendMode::Alpha;
};

}  // namespace engine

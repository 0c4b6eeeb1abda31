// SpriteFrame: one picture cut from a texture — the region in texture pixels,
// whether the sheet stored it turned, and how the trimmed region sits inside
// the untrimmed original.
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "engine/render/Texture2D.h"

namespace engine {

class SpriteFrame : public Ref {
 public:
  // The whole region `rect`, untrimmed and upright.
  static SpriteFrame* create(Texture2D* texture, const Rect& rect);
  // `rect`: origin top-left in texture pixels, size upright (a rotated region
  // occupies rect.height x rect.width in the texture, turned 90 degrees
  // clockwise). `offset`: centre of the trimmed region relative to the centre
  // of the original, y up. `originalSize`: the untrimmed size.
  static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                             const Size& originalSize);

  Texture2D* getTexture() const { return texture_.get(); }
  void setTexture(Texture2D* texture) { texture_.reset(texture); }
  const Rect& getRect() const { return rect_; }
  void setRect(const Rect& rect) { rect_ = rect; }
  bool isRotated() const { return rotated_; }
  void setRotated(bool rotated) { rotated_ = rotated; }
  const Vec2& getOffset() const { return offset_; }
  void setOffset(const Vec2& offset) { offset_ = offset; }
  const Size& getOriginalSize() const { return originalSize_; }
  void setOriginalSize(const Size& size) { originalSize_ = size; }

  // A new frame with the same values.
  SpriteFrame* clone() const;

  SpriteFrame() = default;
  bool init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset, const Size& originalSize);

 private:
  RefPtr<Texture2D> texture_;
  Rect rect_;
  bool rotated_ = false;
  Vec2 offset_;
  Size originalSize_;
};

}  // namespace engine

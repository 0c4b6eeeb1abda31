// SpriteFrame: construction and copying.
#include "engine/render/SpriteFrame.h"

#include "engine/base/CreateFunc.h"

namespace engine {

// Describes one region of a texture, with its rotation, trim offset and untrimmed size. Both
// factories end in init; the short one describes an unrotated, untrimmed picture whose original
// size is the rectangle's own.
SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect) {
  return createAutoreleased<SpriteFrame>(texture, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
  return createAutoreleased<SpriteFrame>(texture, rect, rotated, offset, originalSize);
}

bool SpriteFrame::init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                       const Size& originalSize) {
  texture_.reset(texture);
  rect_ = rect;
  rotated_ = rotated;
  offset_ = offset;
  originalSize_ = originalSize;
  return true;
}

// Makes a separate, autoreleased frame object that points at the same texture; no pixels are
// copied.
SpriteFrame* SpriteFrame::clone() const {
  return create(texture_.get(), rect_, rotated_, offset_, originalSize_);
}

}  // namespace engine

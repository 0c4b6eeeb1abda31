// Scale9Sprite: nine quads cut from one frame.
#include "engine/render/Scale9Sprite.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/math/MathUtil.h"
#include "render/FrameRegion.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace engine {
namespace {

// A frame is cut into a three by three grid, and each cell is stretched on its own so that the
// corners keep their size while the sprite grows. The create functions all end in make(), which
// accepts a null frame; draw() then simply emits nothing. For drawing, effectiveCenter() gives the
// cuts in the source picture and splitAxis() the matching cuts in the content size. draw() pairs
// the two grids, trims each cell to the texels that exist and sends one quad per remaining cell.
constexpr const char* kTag = "Scale9Sprite";

Scale9Sprite* make(SpriteFrame* frame, const Rect& capInsets) {
  auto* sprite = new Scale9Sprite();
  sprite->initWithSpriteFrame(frame, capInsets);
  sprite->autorelease();
  return sprite;
}

}  // namespace

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& capInsets) {
  // A leading '#' selects a named sprite frame instead of a file: "#panel" looks up "panel".
  if (!file.empty() && file[0] == '#') return createWithSpriteFrameName(file.substr(1), capInsets);
  Texture2D* texture = TextureCache::getInstance()->addImage(file);
  if (!texture) {
    WF_LOG_ERROR(kTag, "picture \"%s\" missing: the nine-slice draws nothing", file.c_str());
    return make(nullptr, capInsets);
  }
  return make(SpriteFrame::create(texture, Rect(Vec2::ZERO, texture->getContentSize())), capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
  SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
  if (!frame) WF_LOG_ERROR(kTag, "sprite frame \"%s\" missing: the nine-slice draws nothing", name.c_str());
  return make(frame, capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
  return make(frame, capInsets);
}

Scale9Sprite::Scale9Sprite() { setAnchorPoint(Vec2::ANCHOR_MIDDLE); }

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
  capInsets_ = capInsets;
  setSpriteFrame(frame);
  return true;
}

// The frame's size is adopted only while both content dimensions are zero. A sprite already set to
// 200 x 80 keeps that size when its frame is swapped.
void Scale9Sprite::setSpriteFrame(SpriteFrame* frame) {
  const bool hadSize = getContentSize().width > 0.0f || getContentSize().height > 0.0f;
  frame_.reset(frame);
  if (!hadSize && frame) setContentSize(frame->getOriginalSize());
}

Size Scale9Sprite::getOriginalSize() const { return frame_ ? frame_->getOriginalSize() : Size::ZERO; }

Rect Scale9Sprite::effectiveCenter(const Size& original) const {
  // Without insets the centre is the middle third: a 30 x 60 picture gives (10, 20, 10, 20).
  if (capInsets_ == Rect::ZERO) {
    return Rect(original.width / 3.0f, original.height / 3.0f, original.width / 3.0f, original.height / 3.0f);
  }
  const float x = clampf(capInsets_.origin.x, 0.0f, original.width);
  const float y = clampf(capInsets_.origin.y, 0.0f, original.height);
  // The limit depends on the clamped x, so the centre cannot run past the picture: with width 30,
  // x 20 and an inset width of 25, w becomes 10 and the right cap is empty.
  const float w = clampf(capInsets_.size.width, 0.0f, original.width - x);
  const float h = clampf(capInsets_.size.height, 0.0f, original.height - y);
  return Rect(x, y, w, h);
}

namespace {

// Where the three cells of one axis go: caps keep their size unless the
// whole is smaller than both caps, then the caps share it and the middle is empty.
void splitAxis(float lowCap, float highCap, float target, float out[4]) {
  // Caps of 10 and 10 in a target of 50 leave 30 for the middle, giving edges 0, 10, 40, 50.
  float low = lowCap, high = highCap, mid = target - lowCap - highCap;
  if (mid < 0.0f) {
    const float caps = lowCap + highCap;
    // The same caps in a target of 10 give k = 0.5 and edges 0, 5, 5, 10. The test on caps avoids
    // dividing by zero.
    const float k = caps > 0.0f ? std::max(target, 0.0f) / caps : 0.0f;
    low *= k;
    high *= k;
    mid = 0.0f;
  }
  out[0] = 0.0f;
  out[1] = low;
  out[2] = low + mid;
  out[3] = low + mid + high;
}

}  // namespace

void Scale9Sprite::draw(DrawContext& context, const AffineTransform& worldTransform) {
  if (!frame_ || !frame_->getTexture()) return;
  const Size original = frame_->getOriginalSize();
  const Size& target = getContentSize();
  // Written as a negated conjunction so that NaN sizes are rejected along with zero and negative
  // ones.
  if (!(original.width > 0.0f && original.height > 0.0f && target.width > 0.0f && target.height > 0.0f)) return;

  // All source positions are upright pixels of the untrimmed picture, y down;
  // a trimmed region covers only part of it.
  const Rect& rect = frame_->getRect();
  // The offset runs from the picture's centre with y up, hence the minus for regionY. A 60 x 40
  // region in a 100 x 80 picture with offset (5, 10) starts at (25, 10).
  const float regionX = (original.width - rect.size.width) * 0.5f + frame_->getOffset().x;
  const float regionY = (original.height - rect.size.height) * 0.5f - frame_->getOffset().y;
  const FrameRegion region(frame_->getTexture(), rect, frame_->isRotated());

  const Rect centre = effectiveCenter(original);
  const float sx[4] = {0.0f, centre.getMinX(), centre.getMaxX(), original.width};
  const float sy[4] = {0.0f, centre.getMinY(), centre.getMaxY(), original.height};
  float dx[4], dy[4];  // dy runs down from the top, like sy
  splitAxis(centre.getMinX(), original.width - centre.getMaxX(), target.width, dx);
  splitAxis(centre.getMinY(), original.height - centre.getMaxY(), target.height, dy);

  QuadCommand quad;
  quad.texture = frame_->getTexture();
  quad.sourceRotated = frame_->isRotated();
  quad.color = Color4B(getDisplayedColor(), getDisplayedOpacity());
  quad.blend = blend_;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      const float srcW = sx[col + 1] - sx[col], srcH = sy[row + 1] - sy[row];
      const float dstW = dx[col + 1] - dx[col], dstH = dy[row + 1] - dy[row];
      // Skipping empty cells also keeps srcW and srcH from being zero divisors below.
      if (srcW <= 0.0f || srcH <= 0.0f || dstW <= 0.0f || dstH <= 0.0f) continue;
      // The part of this cell the (trimmed) region really covers.
      const float x0 = std::max(sx[col], regionX), x1 = std::min(sx[col + 1], regionX + rect.size.width);
      const float y0 = std::max(sy[row], regionY), y1 = std::min(sy[row + 1], regionY + rect.size.height);
      if (x1 <= x0 || y1 <= y0) continue;
      const float kx = dstW / srcW, ky = dstH / srcH;
      // Trimmed texels shift the quad inside its cell: for source 10 to 20 drawn at 10 to 40, kx
      // is 3, and a region starting at 12 puts left at 16.
      const float left = dx[col] + (x0 - sx[col]) * kx;
      const float top = dy[row] + (y0 - sy[row]) * ky;
      const float width = (x1 - x0) * kx, height = (y1 - y0) * ky;
      // subSource gets the rectangle relative to the region's corner, not the untrimmed picture's.
      quad.source = region.subSource(Rect(x0 - regionX, y0 - regionY, x1 - x0, y1 - y0));
      quad.size = Size(width, height);
      // Rows are measured down but node space runs up, so the quad's lower edge is needed: height
      // 50, top 10 and quad height 30 give y = 10.
      quad.transform = AffineTransform::translation(left, target.height - top - height).concat(worldTransform);
      context.drawQuad(quad);
    }
  }
}

}  // namespace engine

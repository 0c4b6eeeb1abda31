// FrameRegion: upright addressing of sheet regions.
#include "render/FrameRegion.h"

#include "engine/render/Texture2D.h"

namespace engine {

FrameRegion::FrameRegion(const Texture2D* texture, const Rect& region, bool isRotated)
    : rect(region), rotated(isRotated) {
  if (texture) {
    textureWidth = texture->getPixelsWide();
    textureHeight = texture->getPixelsHigh();
  }
}

// Turning the upright picture 90 degrees clockwise sends its pixel (u, v) to
// (H - v, u) of the stored region, H being the upright height.
Rect FrameRegion::subSource(const Rect& upright) const {
  if (!rotated) return Rect(rect.origin + upright.origin, upright.size);
  const float storedX = rect.size.height - upright.origin.y - upright.size.height;
  return Rect(rect.origin.x + storedX, rect.origin.y + upright.origin.x, upright.size.width, upright.size.height);
}

Vec2 FrameRegion::texCoord(const Vec2& upright) const {
  if (textureWidth <= 0 || textureHeight <= 0) return Vec2::ZERO;
  const Vec2 stored = rotated ? Vec2(rect.size.height - upright.y, upright.x) : upright;
  return Vec2((rect.origin.x + stored.x) / static_cast<float>(textureWidth),
              (rect.origin.y + stored.y) / static_cast<float>(textureHeight));
}

}  // namespace engine

// FrameRegion: a picture's region in its texture seen upright, so nodes that
// draw parts of a frame (nine-slice patches, progress fills) can address
// those parts in upright pixels whether or not the sheet stored it turned.
#pragma once

#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"

namespace engine {

class Texture2D;

struct FrameRegion {
  // Origin top-left in texture pixels, size upright; a rotated region lies in
  // the texture turned 90 degrees clockwise (see SpriteFrame).
  Rect rect;
  bool rotated = false;
  int textureWidth = 0, textureHeight = 0;

  FrameRegion() = default;
  FrameRegion(const Texture2D* texture, const Rect& region, bool isRotated);

  // A part of the region, given upright in pixels from its top-left, as the
  // source rectangle of a quad (drawn with QuadCommand::sourceRotated = rotated).
  Rect subSource(const Rect& upright) const;
  // Texture coordinates (0..1, top-left origin) of an upright point given in
  // pixels from the region's top-left.
  Vec2 texCoord(const Vec2& upright) const;
};

}  // namespace engine

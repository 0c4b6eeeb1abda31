// Rect: containment, intersection and union.
#include "engine/math/Rect.h"

#include <algorithm>

namespace engine {

bool Rect::containsPoint(const Vec2& p) const {
  // Written so a NaN point (from a degenerate transform) is never inside.
  return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
}

bool Rect::intersectsRect(const Rect& r) const {
  return getMinX() <= r.getMaxX() && r.getMinX() <= getMaxX() && getMinY() <= r.getMaxY() &&
         r.getMinY() <= getMaxY();
}

Rect Rect::unionWithRect(const Rect& r) const {
  const float minX = std::min(getMinX(), r.getMinX());
  const float minY = std::min(getMinY(), r.getMinY());
  const float maxX = std::max(getMaxX(), r.getMaxX());
  const float maxY = std::max(getMaxY(), r.getMaxY());
  return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine

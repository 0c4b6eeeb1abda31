// AffineTransform: rotation, rectangle mapping and inversion.
#include "engine/math/AffineTransform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

// Builds, applies and inverts 2D affine maps, listed in the order a, b, c, d, tx, ty. A quarter
// turn takes (1, 0) to (0, 1).
AffineTransform AffineTransform::rotation(float radians) {
  const float c = std::cos(radians), s = std::sin(radians);
  return {c, s, -s, c, 0, 0};
}

// Maps all four corners because a rotation can make any of them the extreme one. A 2 by 1
// rectangle at the origin, given a quarter turn, becomes x -1, y 0, width 1, height 2.
Rect AffineTransform::applyToRect(const Rect& r) const {
  const Vec2 corners[4] = {applyToPoint({r.getMinX(), r.getMinY()}), applyToPoint({r.getMaxX(), r.getMinY()}),
                           applyToPoint({r.getMinX(), r.getMaxY()}), applyToPoint({r.getMaxX(), r.getMaxY()})};
  float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  for (const Vec2& p : corners) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

bool AffineTransform::isInvertible() const {
  const float det = determinant();
  return std::isfinite(det) && det != 0.0f;
}

AffineTransform AffineTransform::inverted() const {
  if (!isInvertible()) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    return {nan, nan, nan, nan, nan, nan};
  }
  // Holds the reciprocal of the determinant. Scaling by 2 with tx 6 gives 0.25, hence a = 0.5 and
  // tx = -3.
  const float det = 1.0f / determinant();
  return {det * d, -det * b, -det * c, det * a, det * (c * ty - d * tx), det * (b * tx - a * ty)};
}

}  // namespace engine

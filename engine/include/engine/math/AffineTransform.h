// AffineTransform: a 2D affine map, x' = a*x + c*y + tx, y' = b*x + d*y + ty.
// Nodes use it for node-to-parent and node-to-world conversions.
#pragma once

#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

namespace engine {

struct AffineTransform {
  float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f;
  float tx = 0.0f, ty = 0.0f;

  constexpr AffineTransform() = default;
  constexpr AffineTransform(float aa, float bb, float cc, float dd, float x, float y)
      : a(aa), b(bb), c(cc), d(dd), tx(x), ty(y) {}

  static constexpr AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
  static constexpr AffineTransform scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
  // Counter-clockwise by `radians` (nodes rotate clockwise; they build their own).
  static AffineTransform rotation(float radians);

  constexpr Vec2 applyToPoint(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // The linear part only: a size has no position.
  constexpr Size applyToSize(const Size& s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }
  // The axis-aligned bounding box of the transformed rectangle.
  Rect applyToRect(const Rect& r) const;

  // This transform followed by `next`: result.applyToPoint(p) == next.applyToPoint(applyToPoint(p)).
  constexpr AffineTransform concat(const AffineTransform& next) const {
    return {a * next.a + b * next.c,           b * next.d + a * next.b,
            c * next.a + d * next.c,           d * next.d + c * next.b,
            tx * next.a + ty * next.c + next.tx, ty * next.d + tx * next.b + next.ty};
  }

  constexpr float determinant() const { return a * d - b * c; }
  bool isInvertible() const;
  // The inverse map. A degenerate transform (a node scaled to 0) has none:
  // every point then maps to NaN, which no Rect contains, so nothing hit-tests
  // inside a collapsed node.
  AffineTransform inverted() const;

  constexpr bool isIdentity() const { return *this == IDENTITY; }
  constexpr bool operator==(const AffineTransform& t) const {
    return a == t.a && b == t.b && c == t.c && d == t.d && tx == t.tx && ty == t.ty;
  }

  static const AffineTransform IDENTITY;
};

inline constexpr AffineTransform AffineTransform::IDENTITY{};

}  // namespace engine

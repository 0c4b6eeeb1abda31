// Rect: an axis-aligned rectangle given by its bottom-left origin and its size.
// Edges count as inside: a point on the border is contained, and rectangles
// that only touch intersect.
#pragma once

#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

namespace engine {

struct Rect {
  Vec2 origin;
  Size size;

  constexpr Rect() = default;
  constexpr Rect(float x, float y, float width, float height) : origin(x, y), size(width, height) {}
  constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

  void setRect(float x, float y, float width, float height) {
    origin.set(x, y);
    size.setSize(width, height);
  }

  constexpr float getMinX() const { return origin.x; }
  constexpr float getMidX() const { return origin.x + size.width * 0.5f; }
  constexpr float getMaxX() const { return origin.x + size.width; }
  constexpr float getMinY() const { return origin.y; }
  constexpr float getMidY() const { return origin.y + size.height * 0.5f; }
  constexpr float getMaxY() const { return origin.y + size.height; }

  constexpr bool operator==(const Rect& r) const { return origin == r.origin && size == r.size; }
  bool equals(const Rect& r) const { return *this == r; }

  bool containsPoint(const Vec2& p) const;
  bool intersectsRect(const Rect& r) const;
  // The smallest rectangle holding both.
  Rect unionWithRect(const Rect& r) const;

  static const Rect ZERO;
};

inline constexpr Rect Rect::ZERO{0.0f, 0.0f, 0.0f, 0.0f};

}  // namespace engine

// Size: a width and height in design points.
#pragma once

#include "engine/math/MathUtil.h"
#include "engine/math/Vec2.h"

namespace engine {

// A width and height pair whose arithmetic works on each side separately and returns a new value.
// Nothing is clamped, so a subtraction can leave negative sides.
struct Size {
  float width = 0.0f;
  float height = 0.0f;

  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}
  explicit constexpr Size(const Vec2& v) : width(v.x), height(v.y) {}

  void setSize(float w, float h) {
    width = w;
    height = h;
  }

  constexpr Size operator+(const Size& s) const { return {width + s.width, height + s.height}; }
  constexpr Size operator-(const Size& s) const { return {width - s.width, height - s.height}; }
  constexpr Size operator*(float f) const { return {width * f, height * f}; }
  constexpr Size operator/(float f) const { return {width / f, height / f}; }
  constexpr bool operator==(const Size& s) const { return width == s.width && height == s.height; }
  // Both sides must be within `variance`, limit included: 10 x 20 matches 10.5 x 20 at 0.5. The
  // engine:: prefix is needed because this member hides the free function of the same name.
  bool fuzzyEquals(const Size& s, float variance) const {
    return engine::fuzzyEquals(width, s.width, variance) && engine::fuzzyEquals(height, s.height, variance);
  }
  // Explicit, like the constructor from Vec2, so sizes and points never mix unasked.
  explicit constexpr operator Vec2() const { return {width, height}; }

  static const Size ZERO;
};

inline constexpr Size Size::ZERO{0.0f, 0.0f};

}  // namespace engine

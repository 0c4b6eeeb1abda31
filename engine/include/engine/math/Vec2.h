// Vec2: a 2D point or vector in design coordinates (y up, origin bottom-left).
// Angles are radians, counter-clockwise from +x.
#pragma once

#include <cmath>

#include "engine/math/MathUtil.h"

namespace engine {

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vec2() = default;
  constexpr Vec2(float xValue, float yValue) : x(xValue), y(yValue) {}

  void set(float xValue, float yValue) {
    x = xValue;
    y = yValue;
  }

  constexpr Vec2 operator+(const Vec2& v) const { return {x + v.x, y + v.y}; }
  constexpr Vec2 operator-(const Vec2& v) const { return {x - v.x, y - v.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(const Vec2& v) { return *this = *this + v; }
  Vec2& operator-=(const Vec2& v) { return *this = *this - v; }
  Vec2& operator*=(float s) { return *this = *this * s; }
  Vec2& operator/=(float s) { return *this = *this / s; }
  constexpr bool operator==(const Vec2& v) const { return x == v.x && y == v.y; }

  float length() const { return std::sqrt(x * x + y * y); }
  constexpr float lengthSquared() const { return x * x + y * y; }
  float distance(const Vec2& v) const { return (*this - v).length(); }
  constexpr float distanceSquared(const Vec2& v) const { return (*this - v).lengthSquared(); }
  constexpr float dot(const Vec2& v) const { return x * v.x + y * v.y; }
  // z of the 3D cross product: > 0 when v lies counter-clockwise of this.
  constexpr float cross(const Vec2& v) const { return x * v.y - y * v.x; }

  // Unit length; the zero vector stays zero.
  void normalize() { *this = getNormalized(); }
  Vec2 getNormalized() const {
    const float len = length();
    return len > 0.0f ? Vec2(x / len, y / len) : Vec2();
  }

  // Angle of this vector, in (-pi, pi].
  float getAngle() const { return std::atan2(y, x); }
  // Signed angle from this vector to `v`, in (-pi, pi].
  float getAngle(const Vec2& v) const { return std::atan2(cross(v), dot(v)); }

  // This point turned by `radians` counter-clockwise around the origin / a pivot.
  Vec2 rotated(float radians) const {
    const float c = std::cos(radians), s = std::sin(radians);
    return {x * c - y * s, x * s + y * c};
  }
  Vec2 rotatedAround(const Vec2& pivot, float radians) const { return pivot + (*this - pivot).rotated(radians); }
  void rotate(float radians) { *this = rotated(radians); }
  void rotate(const Vec2& pivot, float radians) { *this = rotatedAround(pivot, radians); }

  // Exact at both ends: lerp(v, 0) == *this, lerp(v, 1) == v.
  constexpr Vec2 lerp(const Vec2& v, float t) const { return {lerpExact(x, v.x, t), lerpExact(y, v.y, t)}; }
  bool fuzzyEquals(const Vec2& v, float variance) const {
    return engine::fuzzyEquals(x, v.x, variance) && engine::fuzzyEquals(y, v.y, variance);
  }

  static const Vec2 ZERO;
  static const Vec2 ONE;
  static const Vec2 UNIT_X;
  static const Vec2 UNIT_Y;
  // Common anchor points, as fractions of a content size.
  static const Vec2 ANCHOR_MIDDLE;
  static const Vec2 ANCHOR_BOTTOM_LEFT;
  static const Vec2 ANCHOR_TOP_LEFT;
  static const Vec2 ANCHOR_BOTTOM_RIGHT;
  static const Vec2 ANCHOR_TOP_RIGHT;
  static const Vec2 ANCHOR_MIDDLE_LEFT;
  static const Vec2 ANCHOR_MIDDLE_RIGHT;
  static const Vec2 ANCHOR_MIDDLE_TOP;
  static const Vec2 ANCHOR_MIDDLE_BOTTOM;
};

inline constexpr Vec2 Vec2::ZERO{0.0f, 0.0f};
inline constexpr Vec2 Vec2::ONE{1.0f, 1.0f};
inline constexpr Vec2 Vec2::UNIT_X{1.0f, 0.0f};
inline constexpr Vec2 Vec2::UNIT_Y{0.0f, 1.0f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_BOTTOM_LEFT{0.0f, 0.0f};
inline constexpr Vec2 Vec2::ANCHOR_TOP_LEFT{0.0f, 1.0f};
inline constexpr Vec2 Vec2::ANCHOR_BOTTOM_RIGHT{1.0f, 0.0f};
inline constexpr Vec2 Vec2::ANCHOR_TOP_RIGHT{1.0f, 1.0f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_LEFT{0.0f, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_RIGHT{1.0f, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_TOP{0.5f, 1.0f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM{0.5f, 0.0f};

constexpr Vec2 operator*(float s, const Vec2& v) { return v * s; }

// The game's records and texts speak of points.
using Point = Vec2;

}  // namespace engine

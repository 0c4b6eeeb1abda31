// Circle: a centre and a radius, the shape of the tutorial overlay's hole.
#pragma once

#include "engine/math/Vec2.h"

class Circle {
 public:
  Circle() = default;
  Circle(const engine::Vec2& center, float radius) : mCenter_(center), mRadius_(radius) {}
  virtual ~Circle() = default;
  Circle(const Circle&) = default;
  Circle& operator=(const Circle&) = default;

  const engine::Vec2& getMCenter() const { return mCenter_; }
  void setMCenter(const engine::Vec2& center) { mCenter_ = center; }
  float getMRadius() const { return mRadius_; }
  void setMRadius(float radius) { mRadius_ = radius; }

 private:
  engine::Vec2 mCenter_;
  float mRadius_ = 0.0f;
};

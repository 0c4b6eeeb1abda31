// RaycastCallback: collects the enemies a ray crosses — the super skill's
// blade strokes. Every fixture along the ray is reported (an enemy crossed
// twice is handed over twice); the sink decides what to keep.
#pragma once

#include <box2d/box2d.h>

#include <functional>
#include <utility>

class Enemy;

class RaycastCallback : public b2RayCastCallback {
 public:
  explicit RaycastCallback(std::function<void(Enemy*)> sink) : sink_(std::move(sink)) {}
  float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override;

 private:
  std::function<void(Enemy*)> sink_;
};

// SlashStroke: the points of one super-skill stroke, and the test for a sharp
// turn in it (the blade's ring is played at each turn). The path restarts at
// every turn, so a zig-zag rings once per corner.
#pragma once

#include <vector>

#include "engine/math/Vec2.h"

class SlashStroke {
 public:
  static constexpr float kMinSpan = 20.0f;       // first to last point, before a turn can count
  static constexpr float kTurnDegrees = 45.0f;   // at least this between the two halves

  // The angle in degrees between b - a and c - b; 0 when either is empty.
  static float calcDegrees(const engine::Vec2& a, const engine::Vec2& b, const engine::Vec2& c);

  // Adds a touch location; true when the stroke turned sharply here (the
  // path then starts again from this point).
  bool add(const engine::Vec2& point);
  void clear() { path_.clear(); }
  const std::vector<engine::Vec2>& getPath() const { return path_; }

 private:
  std::vector<engine::Vec2> path_;
};

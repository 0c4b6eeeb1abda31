// Turn detection of a super-skill stroke.
#include "logic/SlashStroke.h"

#include <algorithm>
#include <cmath>

float SlashStroke::calcDegrees(const engine::Vec2& a, const engine::Vec2& b, const engine::Vec2& c) {
  const engine::Vec2 u = b - a;
  const engine::Vec2 v = c - b;
  const float lengths = std::sqrt(u.lengthSquared() * v.lengthSquared());
  // A repeated point makes one side zero long. Returning 0 here avoids dividing by zero and counts
  // as no turn.
  if (!(lengths > 0.0f)) return 0.0f;
  // Rounding may push a straight line's cosine just past 1.
  const float cosine = std::clamp(u.dot(v) / lengths, -1.0f, 1.0f);
  return std::acos(cosine) * 57.29578f;
}

bool SlashStroke::add(const engine::Vec2& point) {
  path_.push_back(point);
  if (path_.size() <= 2) return false;
  const engine::Vec2& first = path_.front();
  const engine::Vec2& last = path_.back();
  if (first.distanceSquared(last) <= kMinSpan * kMinSpan) return false;
  // The corner tested is the middle point by count, not by distance. For (0,0), (30,0), (30,30)
  // the index is 3 / 2 = 1 and the angle is 90 degrees, so the stroke turns.
  if (calcDegrees(first, path_[path_.size() / 2], last) < kTurnDegrees) return false;
  path_.clear();
  path_.push_back(point);
  return true;
}

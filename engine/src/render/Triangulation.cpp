// Fan and ear-clipping triangulation of simple polygons.
#include "engine/render/Triangulation.h"

#include <cmath>

namespace engine {
namespace {

// Twice the signed area: > 0 for counter-clockwise outlines.
float signedArea2(const Vec2* points, std::size_t count) {
  float sum = 0.0f;
  for (std::size_t i = 0; i < count; ++i) {
    const Vec2& a = points[i];
    const Vec2& b = points[(i + 1) % count];
    sum += a.cross(b);
  }
  return sum;
}

// Turn at `b` on the way a -> b -> c, signed like the outline's winding.
float turn(const Vec2& a, const Vec2& b, const Vec2& c) { return (b - a).cross(c - b); }

bool isConvex(const Vec2* points, std::size_t count, float winding) {
  for (std::size_t i = 0; i < count; ++i) {
    const float t = turn(points[i], points[(i + 1) % count], points[(i + 2) % count]);
    if (t * winding < 0.0f) return false;
  }
  return true;
}

// Inside or on the border of triangle abc (either winding).
bool inTriangle(const Vec2& p, const Vec2& a, const Vec2& b, const Vec2& c) {
  const float d1 = (b - a).cross(p - a);
  const float d2 = (c - b).cross(p - b);
  const float d3 = (a - c).cross(p - c);
  const bool hasNeg = d1 < 0.0f || d2 < 0.0f || d3 < 0.0f;
  const bool hasPos = d1 > 0.0f || d2 > 0.0f || d3 > 0.0f;
  return !(hasNeg && hasPos);
}

void fan(const std::vector<int>& ring, std::vector<int>& out) {
  for (std::size_t i = 1; i + 1 < ring.size(); ++i) {
    out.push_back(ring[0]);
    out.push_back(ring[i]);
    out.push_back(ring[i + 1]);
  }
}

}  // namespace

std::vector<int> triangulatePolygon(const Vec2* points, std::size_t count) {
  std::vector<int> out;
  if (!points || count < 3) return out;
  const float area2 = signedArea2(points, count);
  if (!std::isfinite(area2) || area2 == 0.0f) return out;
  const float winding = area2 > 0.0f ? 1.0f : -1.0f;

  std::vector<int> ring(count);
  for (std::size_t i = 0; i < count; ++i) ring[i] = static_cast<int>(i);
  out.reserve((count - 2) * 3);
  if (isConvex(points, count, winding)) {
    fan(ring, out);
    return out;
  }

  while (ring.size() > 3) {
    const std::size_t n = ring.size();
    bool cut = false;
    for (std::size_t i = 0; i < n && !cut; ++i) {
      const int ia = ring[(i + n - 1) % n], ib = ring[i], ic = ring[(i + 1) % n];
      const Vec2 &a = points[ia], &b = points[ib], &c = points[ic];
      if (turn(a, b, c) * winding <= 0.0f) continue;  // reflex or flat: not an ear
      bool blocked = false;
      for (int j : ring) {
        if (j == ia || j == ib || j == ic) continue;
        const Vec2& p = points[j];
        if (p == a || p == b || p == c) continue;  // a repeated point is not in the way
        if (inTriangle(p, a, b, c)) {
          blocked = true;
          break;
        }
      }
      if (blocked) continue;
      out.push_back(ia);
      out.push_back(ib);
      out.push_back(ic);
      ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
      cut = true;
    }
    if (cut) continue;
    // No ear: drop a flat vertex if there is one (it adds no area), else the
    // outline crosses itself and the rest is fanned.
    bool dropped = false;
    for (std::size_t i = 0; i < n; ++i) {
      const Vec2& a = points[ring[(i + n - 1) % n]];
      const Vec2& b = points[ring[i]];
      const Vec2& c = points[ring[(i + 1) % n]];
      if (turn(a, b, c) == 0.0f) {
        ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
        dropped = true;
        break;
      }
    }
    if (!dropped) {
      fan(ring, out);
      return out;
    }
  }
  if (ring.size() == 3 && turn(points[ring[0]], points[ring[1]], points[ring[2]]) != 0.0f) {
    out.push_back(ring[0]);
    out.push_back(ring[1]);
    out.push_back(ring[2]);
  }
  return out;
}

}  // namespace engine

// Triangulation: cuts a simple polygon (convex or concave, either winding)
// into triangles for the solid fills of drawing nodes.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/math/Vec2.h"

namespace engine {

// Indices into `points`, three per triangle. Convex outlines become a fan;
// concave ones are ear-clipped. Fewer than three points, or an outline with
// no area, give no triangles. A self-crossing outline has no proper answer:
// what ear clipping cannot cut is fanned, so something is still drawn.
std::vector<int> triangulatePolygon(const Vec2* points, std::size_t count);

}  // namespace engine

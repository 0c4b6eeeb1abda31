// Landscape: mesa ranges.
#include "assetgen/draw/Landscape.h"

#include <vector>

namespace assetgen {

// Walks x from -10 to the right edge, adding four points per mesa: left foot, two top corners,
// right foot.
PathFn mesaRangePath(Rng& rng, const MesaRange& range) {
  const double right = range.pictureWidth + 10, bottom = range.pictureHeight, baseY = range.baseY;
  std::vector<Point> points{{-10, bottom}, {-10, baseY}};
  double x = -10;
  while (x < right) {
    // The four numbers are drawn one per statement and before the clear-zone test, so a rejected
    // mesa uses them up too. Reordering the draws changes every range made from a given generator
    // state.
    const double gap = rng.range(10, range.maxGap);
    const double w = rng.range(range.minWidth, range.maxWidth);
    const double h = rng.range(range.minHeight, range.maxHeight);
    const double slope = rng.range(8, range.maxSlope);
    // With the default zone of 0 to 0 nothing is rejected, since x + gap starts at -10 + 10 = 0 or
    // more. After a jump to clearTo the next foot lies past the zone, so the loop moves on.
    if (x + gap + 2 * slope + w > range.clearFrom && x + gap < range.clearTo) {
      x = range.clearTo;
      continue;
    }
    points.push_back({x + gap, baseY});
    points.push_back({x + gap + slope, baseY - h});
    points.push_back({x + gap + slope + w, baseY - h - rng.range(-3, 3)});
    points.push_back({x + gap + 2 * slope + w, baseY});
    x += gap + 2 * slope + w;
  }
  points.push_back({right, baseY});
  points.push_back({right, bottom});
  return polygonPath(points);
}

}  // namespace assetgen

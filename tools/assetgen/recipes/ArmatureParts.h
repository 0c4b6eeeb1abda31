// ArmatureParts: drawing helpers for the pictures of armature bones. Each part
// is drawn around its bone's pivot in the armature's own units (y up), on a
// canvas centred on that pivot, so the armature files place every display
// with the default centre anchor and no offsets.
#pragma once

#include <cairo.h>

#include <functional>
#include <vector>

#include "assetgen/core/Palette.h"
#include "assetgen/core/Surface.h"
#include "assetgen/draw/Shapes.h"

namespace assetgen {

// Fighters are shown at a third of their size in battle and at full size in
// the loadout, so their line is a little heavier than the icons'.
inline constexpr double kPartLine = 4.0;
inline constexpr double kPartLineThin = 3.0;

// A (2 * halfWidth) x (2 * halfHeight) canvas with the origin at its centre
// and y pointing up; `draw` paints the part around the origin.
Surface pivotCanvas(double halfWidth, double halfHeight, const std::function<void(cairo_t*)>& draw);

// A closed, smooth outline through `points` (Catmull-Rom turned into Bézier
// curves): coats, manes, hair, clouds.
void smoothShape(cairo_t* cr, const std::vector<Point>& points, double tension = 1.0);
PathFn smoothPath(std::vector<Point> points, double tension = 1.0);

// A limb from a (radius ra) to b (radius rb): the hull of two circles.
void taper(cairo_t* cr, Point a, double ra, Point b, double rb);
PathFn taperPath(Point a, double ra, Point b, double rb);

// A limb through several joints (shoulder, elbow, wrist), `radii[i]` thick at
// joint i, with rounded ends: one outline, so the bends show no seams.
void limb(cairo_t* cr, const std::vector<Point>& joints, const std::vector<double>& radii);
PathFn limbPath(std::vector<Point> joints, std::vector<double> radii);

// The same material seen on the far side of a body: darker, for the arm and
// leg behind the torso.
Tone farSide(const Tone& tone, double amount = 0.35);

// A stroked band outlined on both sides (straps, hoses, reins) in device
// pixels of the finished picture.
void outlinedLine(cairo_t* cr, const std::function<void(cairo_t*)>& line, double width,
                  const Color& colour, double outline = kPartLineThin);

}  // namespace assetgen

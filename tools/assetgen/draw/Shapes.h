// Shapes: path builders that append one closed outline to cairo's current
// path, so the same shape can be filled, shaded and outlined by draw/Style.
#pragma once

#include <cairo.h>

#include <functional>
#include <initializer_list>
#include <vector>

namespace assetgen {

struct Point {
  double x = 0;
  double y = 0;
};

// Builds a path; Style calls it several times under different transforms.
using PathFn = std::function<void(cairo_t*)>;

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
void circle(cairo_t* cr, double cx, double cy, double radius);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void polygon(cairo_t* cr, const std::vector<Point>& points);
// A star with `tips` points, the first pointing at `rotation` radians from up.
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int tips,
          double rotation = 0);
// A stadium from a to b, `radius` wide on each side: barrels, sticks, straps.
void capsule(cairo_t* cr, Point a, Point b, double radius);
// A rectangle from a to b (its centre line), `halfWidth` to each side, square ends.
void bar(cairo_t* cr, Point a, Point b, double halfWidth);
// An annulus (the hole wound the other way), for rings under the winding rule.
void ring(cairo_t* cr, double cx, double cy, double outer, double inner);

// The same builders as PathFn values, for Style's part().
PathFn roundedRectPath(double x, double y, double w, double h, double radius);
PathFn circlePath(double cx, double cy, double radius);
PathFn ellipsePath(double cx, double cy, double rx, double ry);
PathFn polygonPath(std::vector<Point> points);
PathFn starPath(double cx, double cy, double outer, double inner, int tips, double rotation = 0);
PathFn capsulePath(Point a, Point b, double radius);
PathFn barPath(Point a, Point b, double halfWidth);
PathFn ringPath(double cx, double cy, double outer, double inner);

}  // namespace assetgen

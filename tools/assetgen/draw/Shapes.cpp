/*
 * Appends closed outlines to the cairo path in the caller's coordinates, without filling or
 * stroking anything. The round shapes are made of arcs, while star and bar work out their corners
 * and hand them to polygon. The Path variants capture their arguments by value and call the plain
 * builder when run, so a shape can be replayed after the call that made it has returned. Outlines
 * start with a new sub-path, because cairo_arc would otherwise draw a line from the previous
 * current point.
 */
#include "assetgen/draw/Shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace assetgen {

namespace {
constexpr double kPi = std::numbers::pi;
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
  // Keeps the corners from overlapping: a 40 x 10 box asked for radius 8 gets 5. Neither w nor h
  // may be negative, as std::clamp needs its upper bound to be at least 0.
  const double r = std::clamp(radius, 0.0, std::min(w, h) / 2);
  cairo_new_sub_path(cr);
  // The corners run clockwise from the top right. cairo_arc joins each one to the end of the last
  // with a line, which makes the straight sides.
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

void circle(cairo_t* cr, double cx, double cy, double radius) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, radius, 0, 2 * kPi);
  cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  // A unit circle is stretched into the ellipse. Cairo stores path points already transformed, so
  // the restore below keeps the shape but drops the scale, and a later stroke is not stretched.
  // Neither radius may be 0, which would make the matrix impossible to invert.
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_close_path(cr);
  cairo_restore(cr);
}

void polygon(cairo_t* cr, const std::vector<Point>& points) {
  if (points.empty()) return;
  cairo_new_sub_path(cr);
  cairo_move_to(cr, points[0].x, points[0].y);
  for (size_t i = 1; i < points.size(); ++i) cairo_line_to(cr, points[i].x, points[i].y);
  cairo_close_path(cr);
}

void star(cairo_t* cr, double cx, double cy, double outer, double inner, int tips, double rotation) {
  std::vector<Point> points;
  // Corners alternate between the outer and inner radius, pi / tips apart: 5 tips give 10 corners
  // in steps of 36 degrees. The -pi / 2 turns the first tip up, since y grows downwards. With no
  // tips the list stays empty and polygon adds nothing.
  for (int i = 0; i < tips * 2; ++i) {
    const double r = (i % 2 == 0) ? outer : inner;
    const double angle = rotation - kPi / 2 + i * kPi / tips;
    points.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle)});
  }
  polygon(cr, points);
}

void capsule(cairo_t* cr, Point a, Point b, double radius) {
  // The half circle at b faces away from a and the one at a faces away from b; the joining lines
  // are the long sides. When a equals b the angle is 0 and the two halves form a circle.
  const double angle = std::atan2(b.y - a.y, b.x - a.x);
  cairo_new_sub_path(cr);
  cairo_arc(cr, b.x, b.y, radius, angle - kPi / 2, angle + kPi / 2);
  cairo_arc(cr, a.x, a.y, radius, angle + kPi / 2, angle + 3 * kPi / 2);
  cairo_close_path(cr);
}

void bar(cairo_t* cr, Point a, Point b, double halfWidth) {
  const double len = std::hypot(b.x - a.x, b.y - a.y);
  // A bar without length has no direction, and dividing by len would fail, so nothing is added.
  if (len <= 0) return;
  // (nx, ny) is the centre line turned a quarter and scaled to halfWidth. From (0,0) to (10,0)
  // with halfWidth 2 it is (0,2), giving corners at y = 2 and y = -2.
  const double nx = -(b.y - a.y) / len * halfWidth;
  const double ny = (b.x - a.x) / len * halfWidth;
  polygon(cr, {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}});
}

void ring(cairo_t* cr, double cx, double cy, double outer, double inner) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, outer, 0, 2 * kPi);
  cairo_close_path(cr);
  cairo_new_sub_path(cr);
  // Running backwards makes the windings cancel to 0 inside the inner circle, so cairo's default
  // fill rule leaves it empty.
  cairo_arc_negative(cr, cx, cy, inner, 2 * kPi, 0);
  cairo_close_path(cr);
}

PathFn roundedRectPath(double x, double y, double w, double h, double radius) {
  return [=](cairo_t* cr) { roundedRect(cr, x, y, w, h, radius); };
}
PathFn circlePath(double cx, double cy, double radius) {
  return [=](cairo_t* cr) { circle(cr, cx, cy, radius); };
}
PathFn ellipsePath(double cx, double cy, double rx, double ry) {
  return [=](cairo_t* cr) { ellipse(cr, cx, cy, rx, ry); };
}
PathFn polygonPath(std::vector<Point> points) {
  return [p = std::move(points)](cairo_t* cr) { polygon(cr, p); };
}
PathFn starPath(double cx, double cy, double outer, double inner, int tips, double rotation) {
  return [=](cairo_t* cr) { star(cr, cx, cy, outer, inner, tips, rotation); };
}
PathFn capsulePath(Point a, Point b, double radius) {
  return [=](cairo_t* cr) { capsule(cr, a, b, radius); };
}
PathFn barPath(Point a, Point b, double halfWidth) {
  return [=](cairo_t* cr) { bar(cr, a, b, halfWidth); };
}
PathFn ringPath(double cx, double cy, double outer, double inner) {
  return [=](cairo_t* cr) { ring(cr, cx, cy, outer, inner); };
}

}  // namespace assetgen

/*
 * Builds outlines and canvases for body parts. The shape functions only append a closed path to
 * the context and leave filling and stroking to the caller; the matching path functions wrap the
 * same shapes in closures for later use. Limbs are traced as a ring of points and handed to the
 * smooth closed curve, while a two-circle hull is made from exact arcs.
 */
#include "assetgen/recipes/ArmatureParts.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "assetgen/draw/Style.h"

namespace assetgen {

Surface pivotCanvas(double halfWidth, double halfHeight, const std::function<void(cairo_t*)>& draw) {
  // Each half is rounded up before doubling, so the size is even and the pivot falls on a pixel
  // corner: 10.2 becomes 11, giving 22 pixels.
  const int w = 2 * static_cast<int>(std::ceil(halfWidth));
  const int h = 2 * static_cast<int>(std::ceil(halfHeight));
  Surface s(w, h);
  cairo_t* cr = s.cr();
  cairo_save(cr);
  cairo_translate(cr, w / 2.0, h / 2.0);
  cairo_scale(cr, 1, -1);
  draw(cr);
  cairo_restore(cr);
  return s;
}

// Each segment's control points follow the line between the neighbours of its ends. A tension of 0
// puts them on the points themselves, giving straight edges. Fewer than three points add nothing
// to the path.
void smoothShape(cairo_t* cr, const std::vector<Point>& p, double tension) {
  const size_t n = p.size();
  if (n < 3) return;
  cairo_new_sub_path(cr);
  cairo_move_to(cr, p[0].x, p[0].y);
  const double k = tension / 6.0;
  for (size_t i = 0; i < n; ++i) {
    // Indices wrap round to close the shape; adding n first keeps the unsigned subtraction from
    // going below zero.
    const Point& p0 = p[(i + n - 1) % n];
    const Point& p1 = p[i];
    const Point& p2 = p[(i + 1) % n];
    const Point& p3 = p[(i + 2) % n];
    cairo_curve_to(cr, p1.x + (p2.x - p0.x) * k, p1.y + (p2.y - p0.y) * k, p2.x - (p3.x - p1.x) * k,
                   p2.y - (p3.y - p1.y) * k, p2.x, p2.y);
  }
  cairo_close_path(cr);
}

PathFn smoothPath(std::vector<Point> points, double tension) {
  // The closure owns its points, so it may outlive the caller's vector.
  return [points = std::move(points), tension](cairo_t* cr) { smoothShape(cr, points, tension); };
}

void taper(cairo_t* cr, Point a, double ra, Point b, double rb) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double d = std::hypot(dx, dy);
  // Here one circle holds the other and no common tangent exists. Leaving early also keeps the
  // division by d and the acos below in range.
  if (d <= std::abs(ra - rb)) {
    circle(cr, a.x, a.y, std::max(ra, rb));
    return;
  }
  const double angle = std::atan2(dy, dx);
  // The tangent lines meet the circles where the radius turns by this much.
  const double spread = std::acos((ra - rb) / d);
  cairo_new_sub_path(cr);
  cairo_arc(cr, b.x, b.y, rb, angle - spread, angle + spread);
  // Cairo joins the two arcs with a straight line, which is one tangent; closing the path draws
  // the other.
  cairo_arc(cr, a.x, a.y, ra, angle + spread, angle + 2 * std::numbers::pi - spread);
  cairo_close_path(cr);
}

PathFn taperPath(Point a, double ra, Point b, double rb) {
  return [=](cairo_t* cr) { taper(cr, a, ra, b, rb); };
}

void limb(cairo_t* cr, const std::vector<Point>& joints, const std::vector<double>& radii) {
  const size_t n = joints.size();
  // Joints and radii must pair up one to one; otherwise nothing is drawn.
  if (n < 2 || radii.size() != n) return;
  // Unit direction of each joint: along the limb, averaged at the bends.
  std::vector<Point> dir(n);
  for (size_t i = 0; i < n; ++i) {
    // An end joint stands in for its missing neighbour, so its direction is that of its only
    // segment. Coinciding neighbours fall back to the x axis instead of dividing by zero.
    const Point& a = joints[i == 0 ? 0 : i - 1];
    const Point& b = joints[i + 1 == n ? n - 1 : i + 1];
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    dir[i] = len > 0 ? Point{(b.x - a.x) / len, (b.y - a.y) / len} : Point{1, 0};
  }
  std::vector<Point> ring;
  const auto at = [&](size_t i, double along, double across) {
    return Point{joints[i].x + dir[i].x * along - dir[i].y * across, joints[i].y + dir[i].y * along + dir[i].x * across};
  };
  // The sine and cosine of 45 degrees, for the points that round off both caps.
  const double c = 0.7071;
  ring.push_back(at(0, -radii[0], 0));
  ring.push_back(at(0, -radii[0] * c, radii[0] * c));
  for (size_t i = 0; i < n; ++i) ring.push_back(at(i, 0, radii[i]));
  ring.push_back(at(n - 1, radii[n - 1] * c, radii[n - 1] * c));
  ring.push_back(at(n - 1, radii[n - 1], 0));
  ring.push_back(at(n - 1, radii[n - 1] * c, -radii[n - 1] * c));
  // Returns along the other side from last joint to first, so the ring never crosses over at the
  // far end. The test comes before the decrement because i is unsigned.
  for (size_t i = n; i-- > 0;) ring.push_back(at(i, 0, -radii[i]));
  ring.push_back(at(0, -radii[0] * c, -radii[0] * c));
  smoothShape(cr, ring, 1.0);
}

PathFn limbPath(std::vector<Point> joints, std::vector<double> radii) {
  return [joints = std::move(joints), radii = std::move(radii)](cairo_t* cr) { limb(cr, joints, radii); };
}

Tone farSide(const Tone& tone, double amount) {
  const Color dark = palette::kOutline;
  return Tone{tone.base.mix(dark, amount), tone.shade.mix(dark, amount), tone.light.mix(dark, amount)};
}

void outlinedLine(cairo_t* cr, const std::function<void(cairo_t*)>& line, double width,
                  const Color& colour, double outline) {
  strokeOutlinedBand(cr, line, width, colour, outline);
}

}  // namespace assetgen

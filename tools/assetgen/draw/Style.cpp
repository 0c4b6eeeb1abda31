/*
 * Draws shapes by running their PathFn as often as a look needs it: once to clip, again shifted
 * for the shading, again for the outline. part() chains fillShaded and strokeOutline, while the
 * gradient helpers build a pattern and pass it to fillWithPattern. Drawing happens between
 * cairo_save and cairo_restore, so colour, clip and line settings do not leak to the caller. The
 * current path is not part of that saved state: the helpers that take a PathFn clear it first, so
 * a path the caller had begun is lost.
 */
#include "assetgen/draw/Style.h"

#include <numbers>

#include <cmath>

namespace assetgen {

namespace {

void addStops(cairo_pattern_t* pattern, const std::vector<GradientStop>& stops) {
  for (const GradientStop& s : stops)
    cairo_pattern_add_color_stop_rgba(pattern, s.at, s.color.r, s.color.g, s.color.b, s.color.a);
}

// Takes over the caller's reference to the pattern and destroys it at the end, so callers must not
// use or destroy it afterwards.
void fillWithPattern(cairo_t* cr, const PathFn& path, cairo_pattern_t* pattern) {
  cairo_save(cr);
  cairo_new_path(cr);
  path(cr);
  cairo_set_source(cr, pattern);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_pattern_destroy(pattern);
}

// The restore undoes the shift but not the path, whose points were stored already moved.
void translatedPath(cairo_t* cr, const PathFn& path, double dx, double dy) {
  cairo_save(cr);
  cairo_translate(cr, dx, dy);
  path(cr);
  cairo_restore(cr);
}

}  // namespace

void setColor(cairo_t* cr, const Color& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void fillPath(cairo_t* cr, const PathFn& path, const Color& c) {
  cairo_save(cr);
  cairo_new_path(cr);
  path(cr);
  setColor(cr, c);
  cairo_fill(cr);
  cairo_restore(cr);
}

void fillShaded(cairo_t* cr, const PathFn& path, const Tone& tone, Shade shade) {
  // The light stays top-left on screen however the shape is turned or scaled.
  double rimX = shade.rim, rimY = shade.rim;
  double depthX = shade.depth, depthY = shade.depth;
  // Turns screen distances into the current units: at scale 2 a rim of 2 becomes 1. X and y are
  // kept apart because under a rotation they come out different.
  cairo_device_to_user_distance(cr, &rimX, &rimY);
  cairo_device_to_user_distance(cr, &depthX, &depthY);
  cairo_save(cr);
  cairo_new_path(cr);
  path(cr);
  // From here on nothing can land outside the shape, so the paint and the oversized rectangle
  // below need no edges of their own.
  cairo_clip(cr);
  // Light first; the body, shifted down-right, leaves a rim of it top-left.
  setColor(cr, tone.light);
  cairo_paint(cr);
  cairo_new_path(cr);
  translatedPath(cr, path, rimX, rimY);
  setColor(cr, tone.base);
  cairo_fill(cr);
  // Shade where the shape shifted up-left no longer covers: the lower-right crescent.
  cairo_new_path(cr);
  // Under the even-odd rule the rectangle minus the shifted shape is filled, and the clip trims
  // that to the crescent. A shape spanning 0 to 40 with depth 5 has its copy at -5 to 35, so 35 to
  // 40 is shaded. The rectangle has to enclose the shape, so coordinates must stay within 10000
  // units.
  cairo_rectangle(cr, -1e4, -1e4, 2e4, 2e4);
  translatedPath(cr, path, -depthX, -depthY);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  setColor(cr, tone.shade);
  cairo_fill(cr);
  cairo_restore(cr);
}

void strokeOutlinedBand(cairo_t* cr, const PathFn& line, double width, const Color& colour, double outline) {
  // The wider dark stroke goes first and the coloured one covers its middle. Width 10 with outline
  // 3 strokes 16, then 10, leaving 3 dark on each side. The line is rebuilt in each pass because
  // cairo_stroke uses up the path.
  for (int pass = 0; pass < 2; ++pass) {
    cairo_save(cr);
    cairo_new_path(cr);
    line(cr);
    double wx = pass == 0 ? width + 2 * outline : width, wy = 0;
    cairo_device_to_user_distance(cr, &wx, &wy);
    cairo_set_line_width(cr, std::hypot(wx, wy));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, pass == 0 ? palette::kOutline : colour);
    cairo_stroke(cr);
    cairo_restore(cr);
  }
}

void strokeOutline(cairo_t* cr, const PathFn& path, double width, const Color& c) {
  cairo_save(cr);
  cairo_new_path(cr);
  path(cr);
  setColor(cr, c);
  // Measured on screen, so turned or scaled parts keep the house line width.
  double wx = width, wy = 0;
  // A horizontal screen distance may turn into a slanted one here, so its length is taken: at
  // scale 2, turned or not, a width of 3 becomes 1.5.
  cairo_device_to_user_distance(cr, &wx, &wy);
  cairo_set_line_width(cr, std::hypot(wx, wy));
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void part(cairo_t* cr, const PathFn& path, const Tone& tone, Shade shade, double outline) {
  // The fill has to come first: the stroke is centred on the path, so its inner half covers the
  // edge of the fill.
  fillShaded(cr, path, tone, shade);
  strokeOutline(cr, path, outline);
}

void fillLinear(cairo_t* cr, const PathFn& path, Point from, Point to,
                const std::vector<GradientStop>& stops) {
  cairo_pattern_t* pattern = cairo_pattern_create_linear(from.x, from.y, to.x, to.y);
  addStops(pattern, stops);
  fillWithPattern(cr, path, pattern);
}

void fillRadial(cairo_t* cr, const PathFn& path, Point centre, double innerRadius,
                double outerRadius, const std::vector<GradientStop>& stops) {
  cairo_pattern_t* pattern =
      cairo_pattern_create_radial(centre.x, centre.y, innerRadius, centre.x, centre.y, outerRadius);
  addStops(pattern, stops);
  fillWithPattern(cr, path, pattern);
}

void paintVertical(cairo_t* cr, double y0, double y1, const std::vector<GradientStop>& stops) {
  // Above y0 and below y1 the end colours carry on, as cairo pads gradients by default.
  cairo_pattern_t* pattern = cairo_pattern_create_linear(0, y0, 0, y1);
  addStops(pattern, stops);
  cairo_save(cr);
  cairo_set_source(cr, pattern);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_pattern_destroy(pattern);
}

void glow(cairo_t* cr, Point centre, double radius, const Color& c) {
  // The circle and the gradient share one radius, so the fill ends where the alpha reaches 0 and
  // shows no edge. An alpha of 0.8 drops to 0.36 at 45% of the way out.
  fillRadial(cr, circlePath(centre.x, centre.y, radius), centre, 0, radius,
             {{0, c}, {0.45, c.withAlpha(c.a * 0.45)}, {1, c.withAlpha(0)}});
}

void gloss(cairo_t* cr, const PathFn& clipShape, double x, double y, double w, double h,
           double alpha) {
  cairo_save(cr);
  cairo_new_path(cr);
  clipShape(cr);
  cairo_clip(cr);
  // fillLinear starts a new path, but the clip set above stays in force and keeps the sheen inside
  // clipShape. The radius h / 2 rounds the ends fully when w is at least h.
  fillLinear(cr, roundedRectPath(x, y, w, h, h / 2), {x, y}, {x, y + h},
             {{0, palette::kWhite.withAlpha(alpha)}, {1, palette::kWhite.withAlpha(alpha * 0.15)}});
  cairo_restore(cr);
}

void glowingFrame(cairo_t* cr, const GlowingFrame& f) {
  // The strokes share one centre line and overlap, so the glow is strongest there and fades
  // outwards. Three layers with step 4 are 12, 8 and 4 wide. These widths are in current units,
  // unlike those of strokeOutline.
  for (int i = f.glowLayers; i >= 1; --i) {
    cairo_save(cr);
    cairo_new_path(cr);
    roundedRect(cr, f.x + f.glowInset, f.y + f.glowInset, f.w - 2 * f.glowInset, f.h - 2 * f.glowInset, f.glowRadius);
    cairo_set_line_width(cr, i * f.glowStep);
    setColor(cr, palette::kGlow.withAlpha(f.glowAlpha));
    cairo_stroke(cr);
    cairo_restore(cr);
  }
  // A ring: the inner rounded rectangle wound the other way cuts the hole.
  const PathFn rim = [f](cairo_t* c) {
    roundedRect(c, f.x, f.y, f.w, f.h, f.radius);
    cairo_new_sub_path(c);
    const double x = f.x + f.thickness, y = f.y + f.thickness, w = f.w - 2 * f.thickness,
                 h = f.h - 2 * f.thickness, r = f.innerRadius;
    constexpr double pi = std::numbers::pi;
    // Goes round the corners in the opposite direction to roundedRect. Nothing clamps this radius,
    // so innerRadius must fit within half the inner width and height.
    cairo_arc_negative(c, x + r, y + r, r, -pi / 2, -pi);
    cairo_arc_negative(c, x + r, y + h - r, r, pi, pi / 2);
    cairo_arc_negative(c, x + w - r, y + h - r, r, pi / 2, 0);
    cairo_arc_negative(c, x + w - r, y + r, r, 0, -pi / 2);
    cairo_close_path(c);
  };
  // Drawn last so that the brass covers the glow strokes where they overlap.
  part(cr, rim, palette::kBrass, f.shade, kOutlineSmall);
}

}  // namespace assetgen

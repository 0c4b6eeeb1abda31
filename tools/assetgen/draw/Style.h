// Style: the house look applied to shapes — cel-shaded fills lit from the
// top left, the one dark outline, gradients and soft glows (docs/art-style.md).
#pragma once

#include <cairo.h>

#include <vector>

#include "assetgen/core/Color.h"
#include "assetgen/core/Palette.h"
#include "assetgen/draw/Shapes.h"

namespace assetgen {

// Outline widths: pictures 64 px and larger use kOutline, smaller ones
// kOutlineSmall, so the line reads the same once the game scales them.
inline constexpr double kOutline = 3.0;
inline constexpr double kOutlineSmall = 2.0;

// How far the shade crescent (lower right) and the highlight rim (upper
// left) reach into a shape, in pixels of the finished picture (whatever the
// current transform is). A negative depth lights the lower right instead:
// something sunk into a surface.
struct Shade {
  double depth = 5;
  double rim = 2;
};

struct GradientStop {
  double at;  // 0..1 along the gradient
  Color color;
};

void setColor(cairo_t* cr, const Color& c);

void fillPath(cairo_t* cr, const PathFn& path, const Color& c);
// Two-tone cel shading: the body in tone.base, a crescent of tone.shade on the
// side away from the light, a thin tone.light rim on the side facing it.
void fillShaded(cairo_t* cr, const PathFn& path, const Tone& tone, Shade shade = {});
// `width` is in pixels of the finished picture, whatever the transform.
void strokeOutline(cairo_t* cr, const PathFn& path, double width = kOutline,
                   const Color& c = palette::kOutline);
// `line` stroked as a round-capped band of `colour` with an outline of
// `outline` on both sides; widths in device pixels of the finished picture.
void strokeOutlinedBand(cairo_t* cr, const PathFn& line, double width, const Color& colour, double outline);
// The usual way to draw one piece of an object: shaded fill, then outline.
void part(cairo_t* cr, const PathFn& path, const Tone& tone, Shade shade = {},
          double outline = kOutline);

void fillLinear(cairo_t* cr, const PathFn& path, Point from, Point to,
                const std::vector<GradientStop>& stops);
void fillRadial(cairo_t* cr, const PathFn& path, Point centre, double innerRadius,
                double outerRadius, const std::vector<GradientStop>& stops);
// Paints the whole clip area with a vertical gradient from y0 to y1.
void paintVertical(cairo_t* cr, double y0, double y1, const std::vector<GradientStop>& stops);
// A soft round light fading to nothing at `radius`.
void glow(cairo_t* cr, Point centre, double radius, const Color& c);
// A brass frame with a soft glow around it: a rounded ring whose outer edge
// is the rectangle (x, y, w, h) with `radius`, `thickness` wide with an inner
// corner radius `innerRadius`; `glowLayers` strokes, each `glowStep` wider,
// of `glowAlpha` glow colour, around the rectangle inset by `glowInset`.
struct GlowingFrame {
  double x, y, w, h, radius, thickness, innerRadius;
  int glowLayers;
  double glowStep, glowAlpha, glowInset, glowRadius;
  Shade shade;
};
void glowingFrame(cairo_t* cr, const GlowingFrame& frame);
// A pale sheen over the top of a shape: buttons, lenses, glass.
void gloss(cairo_t* cr, const PathFn& clipShape, double x, double y, double w, double h,
           double alpha = 0.35);

}  // namespace assetgen

// Title-screen recipes: the 960 x 640 dusk landscape with its road, and the
// game's logo (the one picture that carries letters).
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "assetgen/core/Palette.h"
#include "assetgen/core/Rng.h"
#include "assetgen/core/Surface.h"
#include "assetgen/draw/Landscape.h"
#include "assetgen/draw/Shapes.h"
#include "assetgen/draw/Style.h"
#include "assetgen/draw/Text.h"
#include "assetgen/recipes/Recipes.h"

namespace assetgen {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kWidth = 960;
constexpr int kHeight = 640;
constexpr double kHorizonY = 420;
// The sun's disc has radius 64, so it spans y 340 to 468. The ground painted later starts at 436
// and hides the lowest 32 pixels, which makes it a setting sun.
constexpr Point kSunAt{640, 404};

// A flat-topped mesa range along the horizon, as one closed silhouette.
// Nothing rises between clearFrom and clearTo (to keep the sun in view).
PathFn mesaRange(Rng& rng, double baseY, double minH, double maxH, double minW, double maxW,
                 double clearFrom = 0, double clearTo = 0) {
  return mesaRangePath(rng, {.pictureWidth = kWidth,
                             .pictureHeight = kHeight,
                             .baseY = baseY,
                             .minHeight = minH,
                             .maxHeight = maxH,
                             .minWidth = minW,
                             .maxWidth = maxW,
                             .maxGap = 60,
                             .maxSlope = 22,
                             .clearFrom = clearFrom,
                             .clearTo = clearTo});
}

void sky(cairo_t* cr) {
  paintVertical(cr, 0, kHorizonY,
                {{0, palette::kSkyTop},
                 {0.32, palette::kSkyHigh},
                 {0.62, palette::kSkyMid},
                 {0.85, palette::kSkyLow},
                 {1, palette::kHorizon}});
  // The fixed seed gives the same stars on each run. Draws are taken in sequence, so one more or
  // one fewer here moves the stars after it, including the four-pointed ones below.
  Rng rng(7);
  for (int i = 0; i < 90; ++i) {
    const double x = rng.range(0, kWidth);
    const double y = rng.range(0, kHorizonY * 0.45);
    // Stars thin out towards the dusk: fade is 1 at the top and 0 at y 189. Halfway down, at 94.5,
    // it is 0.5, so alpha lies between 0.25 and 0.55.
    const double fade = 1 - y / (kHorizonY * 0.45);
    const double r = rng.range(0.6, 1.6);
    fillPath(cr, circlePath(x, y, r), palette::kCream.withAlpha(0.25 + 0.6 * fade * rng.next()));
  }
  for (int i = 0; i < 5; ++i) {
    const double x = rng.range(40, kWidth - 40);
    const double y = rng.range(20, 120);
    fillPath(cr, starPath(x, y, 6, 1.2, 4), palette::kCream.withAlpha(0.8));
  }
  glow(cr, kSunAt, 330, palette::kHorizon.withAlpha(0.55));
  fillPath(cr, circlePath(kSunAt.x, kSunAt.y, 64), palette::kSun);
  glow(cr, kSunAt, 110, palette::kWhite.withAlpha(0.35));
}

// Long thin clouds, dark above and lit from below by the set sun.
void clouds(cairo_t* cr) {
  Rng rng(11);
  for (int i = 0; i < 7; ++i) {
    const double cx = rng.range(-40, kWidth + 40);
    const double cy = rng.range(150, 300);
    const double w = rng.range(120, 260);
    const double h = rng.range(9, 16);
    // With cy between 150 and 300 the mix weight runs from 0.5 to 1; a cloud placed lower than 300
    // would push it past 1.
    const Color body = palette::kSkyHigh.mix(palette::kSkyMid, cy / 300.0).withAlpha(0.9);
    for (int puff = 0; puff < 4; ++puff) {
      // Puff centres sit at -0.42, -0.14, 0.14 and 0.42 of w, closer together than a puff is wide,
      // so they merge into one body. The sine lifts the middle two most, by about 0.46 h against
      // 0.19 h at the ends.
      const double px = cx + (puff - 1.5) * w * 0.28;
      const double py = cy - std::sin((puff + 0.5) / 4 * kPi) * h * 0.5;
      fillPath(cr, ellipsePath(px, py, w * 0.3, h), body);
    }
    fillPath(cr, ellipsePath(cx, cy + h * 0.55, w * 0.52, h * 0.35), palette::kHorizon.withAlpha(0.75));
  }
}

// Painted from far to near, each layer covering the feet of the one behind. One generator serves
// the three ranges and the scrub, so changing an earlier range also reshapes what follows.
void land(cairo_t* cr) {
  Rng rng(23);
  fillPath(cr, mesaRange(rng, kHorizonY, 14, 40, 40, 120), palette::kMesaFar.mix(palette::kSkyMid, 0.35));
  fillPath(cr, mesaRange(rng, kHorizonY + 8, 30, 80, 60, 160), palette::kMesaFar);
  // The near mesas show their sunlit tops and shaded faces.
  const PathFn near = mesaRange(rng, kHorizonY + 20, 50, 105, 70, 170, kSunAt.x - 110, kSunAt.x + 90);
  fillPath(cr, near, palette::kMesaMid);
  // A cairo clip can only shrink, so the save and restore pair is what lifts it again for the
  // ground. The new path keeps leftover segments out of the clip.
  cairo_save(cr);
  cairo_new_path(cr);
  near(cr);
  cairo_clip(cr);
  paintVertical(cr, kHorizonY - 140, kHorizonY + 20,
                {{0, palette::kMesaMid.mix(palette::kSkyLow, 0.35)}, {0.3, palette::kMesaMid},
                 {1, palette::kMesaNear}});
  cairo_restore(cr);

  // The top at y 436 lies above the near range's base at 440, so no seam shows. The other sides
  // run past the picture's edges.
  const PathFn ground = roundedRectPath(-10, kHorizonY + 16, kWidth + 20, kHeight, 0);
  fillLinear(cr, ground, {0, kHorizonY + 16}, {0, kHeight},
             {{0, palette::kSandShade.mix(palette::kMesaNear, 0.35)},
              {0.25, palette::kSandShade},
              {1, palette::kSand}});
  // Scattered scrub on the flats, smaller towards the horizon.
  for (int i = 0; i < 60; ++i) {
    // Squaring t crowds the scrub towards the horizon and shrinks it there in step: t = 0.5 gives
    // y 491.5 and size 3.25, while t near 1 gives y 634 and size 8.5.
    const double t = rng.next();
    const double y = kHorizonY + 24 + t * t * (kHeight - kHorizonY - 30);
    const double x = rng.range(0, kWidth);
    const double size = 1.5 + 7 * t * t;
    fillPath(cr, ellipsePath(x, y, size * 1.6, size * 0.5), palette::kCactus.shade.withAlpha(0.55));
  }
}

// The road: from the foreground it winds to the horizon under the sun.
void road(cairo_t* cr) {
  // Narrow at the horizon below the sun, sweeping left, then wide at the bottom.
  const PathFn surface = [](cairo_t* c) {
    cairo_new_sub_path(c);
    // The far end is 8 pixels wide, x 596 to 604, and the near end 660, x 110 to 770. The near end
    // lies 10 pixels below the picture to hide its edge. The right side is traced upwards, so its
    // control points come in reverse order.
    cairo_move_to(c, kSunAt.x - 44, kHorizonY + 17);
    cairo_curve_to(c, kSunAt.x - 214, kHorizonY + 70, 270, 520, 110, kHeight + 10);
    cairo_line_to(c, 770, kHeight + 10);
    cairo_curve_to(c, 570, 520, kSunAt.x - 150, kHorizonY + 70, kSunAt.x - 36, kHorizonY + 17);
    cairo_close_path(c);
  };
  fillLinear(cr, surface, {0, kHorizonY}, {0, kHeight},
             {{0, palette::kRoad.mix(palette::kHorizon, 0.4)}, {0.3, palette::kRoadShade}, {1, palette::kRoad}});
  // Wheel ruts, following the road's middle.
  cairo_save(cr);
  setColor(cr, palette::kRoadShade.mix(palette::kMesaNear, 0.3));
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // The ruts spread with the road: 2 pixels apart at the horizon, where they merge into one line,
  // and at x 340 and 540 at the bottom, either side of the road's middle at 440.
  for (double off : {-0.5, 0.5}) {
    cairo_move_to(cr, kSunAt.x - 40 + off * 2, kHorizonY + 18);
    cairo_curve_to(cr, kSunAt.x - 180 + off * 12, kHorizonY + 70, 420 + off * 90, 520, 440 + off * 200,
                   kHeight + 10);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

// A saguaro with the house outline: the near layer is drawn like sprites.
void saguaro(cairo_t* cr, double x, double groundY, double height, bool armLeftHigh) {
  // Trunk, arms and shadow scale from the height, but outline and rib widths stay fixed.
  const double r = height * 0.075;
  fillPath(cr, ellipsePath(x + r, groundY, r * 3, r * 0.7), palette::kMesaNear.withAlpha(0.45));
  const double leftArmY = groundY - height * (armLeftHigh ? 0.62 : 0.45);
  const double rightArmY = groundY - height * (armLeftHigh ? 0.42 : 0.6);
  const auto arm = [&](double side, double y) {
    const double reach = height * 0.22;
    const PathFn elbow = barPath({x, y}, {x + side * reach, y}, r * 0.75);
    const PathFn up = capsulePath({x + side * reach, y}, {x + side * reach, y - height * 0.25}, r * 0.75);
    part(cr, elbow, palette::kCactus, {r * 0.5, 2});
    part(cr, up, palette::kCactus, {r * 0.5, 2});
    // Covers the outline where the two arm pieces cross. The radius is 1.5 less than the arm's so
    // the outer outline survives; it stays positive only for heights above about 27.
    fillPath(cr, circlePath(x + side * reach, y, r * 0.75 - 1.5), palette::kCactus.base);
  };
  // Arms come before the trunk, which then hides their inner ends.
  arm(-1, leftArmY);
  arm(1, rightArmY);
  part(cr, capsulePath({x, groundY}, {x, groundY - height}, r), palette::kCactus, {r * 0.6, 2.5});
  // Ribs.
  setColor(cr, palette::kCactus.shade);
  cairo_set_line_width(cr, 1.5);
  cairo_move_to(cr, x + r * 0.35, groundY - 4);
  cairo_line_to(cr, x + r * 0.35, groundY - height + r * 0.6);
  cairo_stroke(cr);
}

// The point (x, y) is the bottom left corner, not the middle: the rock extends w to the right and
// h upwards.
void rock(cairo_t* cr, double x, double y, double w, double h) {
  part(cr,
       polygonPath({{x, y}, {x + w * 0.1, y - h * 0.7}, {x + w * 0.45, y - h}, {x + w * 0.85, y - h * 0.8},
                    {x + w, y}}),
       Tone{palette::kMesaMid, palette::kMesaNear, palette::kMesaMid.mix(palette::kSkyLow, 0.5)},
       {w * 0.15, 2.5});
}

void foreground(cairo_t* cr) {
  saguaro(cr, 120, 600, 250, true);
  saguaro(cr, 880, 560, 170, false);
  saguaro(cr, 300, 470, 60, false);
  rock(cr, 20, 640, 150, 55);
  rock(cr, 770, 640, 110, 40);
  rock(cr, 690, 470, 40, 14);
}

void vignette(cairo_t* cr) {
  // Clear within 288 pixels of the centre, then darkening towards radius 672. The top corners are
  // about 595 away, so they reach an alpha near 0.36 rather than the full 0.45.
  cairo_pattern_t* shade = cairo_pattern_create_radial(kWidth / 2.0, kHeight * 0.55, kHeight * 0.45,
                                                       kWidth / 2.0, kHeight * 0.55, kWidth * 0.7);
  cairo_pattern_add_color_stop_rgba(shade, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(shade, 1, palette::kMask.r, palette::kMask.g, palette::kMask.b, 0.45);
  cairo_set_source(cr, shade);
  cairo_paint(cr);
  // The context holds its own reference to the pattern, so this releases just the one made here.
  cairo_pattern_destroy(shade);
}

Surface titleBackground() {
  Surface s(kWidth, kHeight);
  cairo_t* cr = s.cr();
  sky(cr);
  clouds(cr);
  land(cr);
  road(cr);
  foreground(cr);
  vignette(cr);
  return s;
}

// 640 x 200: the name on a plank, fire-lit letters with the house outline.
Surface logo() {
  Surface s(640, 200);
  cairo_t* cr = s.cr();
  // Flames licking up behind the plank's top edge.
  Rng rng(5);
  for (int i = 0; i < 13; ++i) {
    const double x = 52 + i * 45 + rng.range(-8, 8);
    // Follows the slope of the plank's top edge, 2 pixels below it: 72 at x 30, 58 at x 610. The
    // tongues reach 8 further down, and the plank drawn afterwards hides their feet.
    const double base = 72 - (x - 30) * 14 / 580;
    const double h = rng.range(26, 58);
    const double width = rng.range(17, 27);
    const auto tongue = [=](double scale) {
      // Captures by value because the returned path is used after the call to tongue has ended and
      // its locals are gone.
      return [=](cairo_t* c) {
        const double w = width * scale;
        const double top = base - h * scale;
        cairo_new_sub_path(c);
        cairo_move_to(c, x - w, base + 8);
        cairo_curve_to(c, x - w * 1.1, base - h * scale * 0.5, x - w * 0.2, base - h * scale * 0.6, x + 2, top);
        cairo_curve_to(c, x + w * 0.4, base - h * scale * 0.55, x + w * 1.1, base - h * scale * 0.4, x + w, base + 8);
        cairo_close_path(c);
      };
    };
    part(cr, tongue(1.0), palette::kFlame, {6, 2});
    fillPath(cr, tongue(0.55), palette::kFireCore);
  }
  const PathFn plank = polygonPath({{30, 70}, {610, 56}, {622, 150}, {18, 160}});
  part(cr, plank, palette::kWood, {8, 3});
  setColor(cr, palette::kWood.shade);
  cairo_set_line_width(cr, 2);
  for (double y : {88.0, 112.0, 136.0}) {
    cairo_move_to(cr, 40, y + 4);
    cairo_curve_to(cr, 200, y - 4, 420, y + 6, 600, y - 8);
  }
  cairo_stroke(cr);
  for (Point nail : {Point{44, 80}, Point{598, 68}, Point{36, 146}, Point{606, 138}})
    part(cr, circlePath(nail.x, nail.y, 5), palette::kSteel, {2, 1}, kOutlineSmall);

  // As large as fits on the plank with room for the outline.
  setHouseFont(cr, 100);
  const double inkWidth = inkExtent(cr, "WAGONFIRE").width;
  // Scales the trial size by the measured width: ink 662.5 wide gives size 80, while ink 400 wide
  // would give 132.5 and is held at 100.
  setHouseFont(cr, std::min(100.0, 100.0 * 530 / inkWidth));
  const PathFn letters = [](cairo_t* c) { centredTextPath(c, "WAGONFIRE", 320, 140); };
  // The outline goes first so that the fill covers the part of the stroke lying inside the
  // letters.
  strokeOutline(cr, letters, 12);
  fillLinear(cr, letters, {0, 70}, {0, 140},
             {{0, palette::kFireCore}, {0.55, palette::kFire}, {1, palette::kRed.base}});
  cairo_save(cr);
  cairo_new_path(cr);
  letters(cr);
  cairo_clip(cr);
  // The clip confines this pale band to the letters, giving their upper part, down to y 86, a
  // sheen.
  fillPath(cr, roundedRectPath(0, 60, 640, 26, 0), palette::kWhite.withAlpha(0.22));
  cairo_restore(cr);
  return s;
}

}  // namespace

// The drawing happens inside the lambdas with generators local to each drawing function, so the
// two recipes share no random state and their order does not affect the pictures.
void registerTitleRecipes(Registry& registry) {
  registry.add("title.background",
               [](AssetSet& a) { a.addPicture("ui/start_ui/title_bg.png", titleBackground()); });
  registry.add("title.logo", [](AssetSet& a) { a.addPicture("ui/start_ui/logo.png", logo()); });
}

}  // namespace assetgen

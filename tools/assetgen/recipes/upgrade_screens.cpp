// Upgrade and loadout screens' kit: the outfitter's plank wall behind both
// screens, the hero tab's hat, the information dialog's page dots, the
// loadout's slot well, and the frames of the hero card's level-up glow
// "shengji_guang" (a golden chevron in a halo with rising sparks).
#include <cmath>
#include <numbers>
#include <vector>

#include "assetgen/core/Palette.h"
#include "assetgen/core/Rng.h"
#include "assetgen/core/Surface.h"
#include "assetgen/draw/Shapes.h"
#include "assetgen/draw/Style.h"
#include "assetgen/recipes/Recipes.h"

namespace assetgen {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr const char* kUplevelSheet = "ui/uplevel/uplevel_kit";
constexpr const char* kGlowSheet = "ui/uplevel/shengji_guang";
// 16:9 at the design height, so wide windows show no border.
constexpr int kWallW = 1138, kWallH = 640;

// The outfitter's wall: vertical weathered planks, a shelf line, a hanging
// lamp's warm pool of light, a darker floor edge. Soft, no outlines: it is
// a backdrop the cards stand in front of.
Surface plankWall() {
  Surface s(kWallW, kWallH);
  cairo_t* cr = s.cr();
  Rng rng(1515);
  const Color board = palette::kDarkWood.base.mix(palette::kWood.base, 0.35);
  double x = 0;
  while (x < kWallW) {
    const double w = rng.range(58, 92);
    const Color tone = board.mix(palette::kDarkWood.shade, rng.range(0, 0.45));
    fillPath(cr, roundedRectPath(x, -4, w - 3, kWallH + 8, 2), tone);
    // Grain: a few long pale streaks and a knot now and then.
    for (int i = 0; i < 4; ++i) {
      const double gx = x + rng.range(6, w - 10);
      fillPath(cr, barPath({gx, rng.range(-10, 200)}, {gx + rng.range(-3, 3), rng.range(360, 660)}, 0.8),
               palette::kWood.light.withAlpha(0.12));
    }
    if (rng.next() < 0.5)
      fillPath(cr, ellipsePath(x + w / 2, rng.range(80, 560), 5, 8), palette::kDarkWood.shade.withAlpha(0.6));
    // The gap between boards.
    fillPath(cr, roundedRectPath(x + w - 3, -4, 3, kWallH + 8, 1), palette::kInk.withAlpha(0.55));
    x += w;
  }
  // Nail heads where the boards meet the cross beams.
  for (double beam : {96.0, 470.0}) {
    fillPath(cr, roundedRectPath(-4, beam, kWallW + 8, 26, 3), palette::kDarkWood.shade.withAlpha(0.8));
    fillPath(cr, roundedRectPath(-4, beam, kWallW + 8, 5, 2), palette::kWood.light.withAlpha(0.18));
  }
  // The lamp's light, then the shadowed floor and ceiling.
  glow(cr, {kWallW / 2.0, 250}, 430, palette::kGlow.withAlpha(0.22));
  glow(cr, {kWallW / 2.0, 210}, 160, palette::kFireCore.withAlpha(0.16));
  fillLinear(cr, roundedRectPath(-4, 540, kWallW + 8, 110, 0), {0, 540}, {0, 640},
             {{0, palette::kInk.withAlpha(0)}, {1, palette::kInk.withAlpha(0.7)}});
  fillLinear(cr, roundedRectPath(-4, -4, kWallW + 8, 90, 0), {0, 0}, {0, 86},
             {{0, palette::kInk.withAlpha(0.6)}, {1, palette::kInk.withAlpha(0)}});
  return s;
}

// The hero tab: a wide-brimmed hat with a band, 48 x 48 like the other symbols.
Surface hat() {
  Surface s(48, 48);
  cairo_t* cr = s.cr();
  part(cr, ellipsePath(24, 32, 21, 7), palette::kLeather, {2, 1}, kOutlineSmall);
  const PathFn crown = [](cairo_t* c) {
    cairo_new_sub_path(c);
    cairo_move_to(c, 12, 32);
    cairo_curve_to(c, 11, 20, 14, 10, 20, 11);
    cairo_curve_to(c, 23, 14, 25, 14, 28, 11);
    cairo_curve_to(c, 34, 10, 37, 20, 36, 32);
    cairo_close_path(c);
  };
  part(cr, crown, palette::kLeather, {3, 1.2}, kOutlineSmall);
  part(cr, roundedRectPath(12, 25, 24, 5, 2), palette::kBrass, {1.5, 0.8}, kOutlineSmall);
  return s;
}

// The information pages' dots: a dim one per page and the bright marker.
Surface dot(bool current) {
  const int n = current ? 20 : 14;
  Surface s(n, n);
  const double c = n / 2.0;
  part(s.cr(), circlePath(c, c, c - 2), current ? palette::kBrass : palette::kGrey, {1.5, 0.8}, kOutlineSmall);
  return s;
}

// The loadout's slot: a recessed dark well with a brass rim, nine-sliced
// (caps of 20) to any slot size.
Surface slotWell() {
  Surface s(64, 64);
  cairo_t* cr = s.cr();
  part(cr, roundedRectPath(3, 3, 58, 58, 12), palette::kBrass, {3, 1.2}, kOutlineSmall);
  fillShaded(cr, roundedRectPath(9, 9, 46, 46, 8), {palette::kInk.mix(palette::kDarkWood.base, 0.4), palette::kInk,
                                                     palette::kDarkWood.base},
             {-3, 1.5});
  return s;
}

// ---- the glow "shengji_guang" -----------------------------------------------

Surface glowHalo() {
  Surface s(120, 120);
  glow(s.cr(), {60, 60}, 58, palette::kGlow.withAlpha(0.75));
  return s;
}

// Points right: from the current statistics to the next level's.
Surface glowArrow() {
  Surface s(56, 64);
  cairo_t* cr = s.cr();
  const Tone gold{palette::kGlow, palette::kBrass.base, palette::kWhite};
  part(cr, polygonPath({{8, 6}, {26, 6}, {50, 32}, {26, 58}, {8, 58}, {32, 32}}), gold, {4, 1.5});
  return s;
}

Surface glowSpark() {
  Surface s(20, 20);
  cairo_t* cr = s.cr();
  glow(cr, {10, 10}, 10, palette::kGlow.withAlpha(0.8));
  fillPath(cr, starPath(10, 10, 8, 2.2, 4), palette::kCream);
  return s;
}

}  // namespace

void registerUpgradeScreenRecipes(Registry& registry) {
  registry.add("upgrade_screens.wall", [](AssetSet& a) { a.addPicture("ui/uplevel/bg.png", plankWall()); });
  registry.add("upgrade_screens.kit", [](AssetSet& a) {
    a.addFrame(kUplevelSheet, "uplevel/hat.png", hat());
    a.addFrame(kUplevelSheet, "uplevel/dot.png", dot(false));
    a.addFrame(kUplevelSheet, "uplevel/dot_on.png", dot(true));
    a.addFrame(kUplevelSheet, "uplevel/slot.png", slotWell());
  });
  registry.add("upgrade_screens.glow", [](AssetSet& a) {
    a.addFrame(kGlowSheet, "shengji_guang/halo.png", glowHalo());
    a.addFrame(kGlowSheet, "shengji_guang/arrow.png", glowArrow());
    a.addFrame(kGlowSheet, "shengji_guang/spark.png", glowSpark());
  });
}

}  // namespace assetgen

// Super-skill pictures: the banner that slides across the screen with the
// hero's portrait and its speed streaks, the blade trail's ribbon and the
// small cut marks of the "picture/edge" sheet.
#include <cmath>
#include <numbers>

#include "assetgen/core/Palette.h"
#include "assetgen/core/Rng.h"
#include "assetgen/core/Surface.h"
#include "assetgen/draw/Shapes.h"
#include "assetgen/draw/Style.h"
#include "assetgen/recipes/Recipes.h"

namespace assetgen {

namespace {

constexpr double kPi = std::numbers::pi;

// 512 x 512, repeated sideways across a 1536-wide banner: a crimson band
// through the middle fading out at top and bottom, with faint diagonal
// slashes that line up at the left and right edges.
Surface bannerBack() {
  Surface s(512, 512);
  cairo_t* cr = s.cr();
  paintVertical(cr, 0, 512,
                {{0, palette::kMask.withAlpha(0)},
                 {0.18, palette::kSkyTop.withAlpha(0.85)},
                 {0.32, palette::kRed.shade.withAlpha(0.95)},
                 {0.5, palette::kRed.base.withAlpha(0.95)},
                 {0.68, palette::kRed.shade.withAlpha(0.95)},
                 {0.82, palette::kSkyTop.withAlpha(0.85)},
                 {1, palette::kMask.withAlpha(0)}});
  // Brass edges of the band.
  fillPath(cr, roundedRectPath(0, 150, 512, 6, 0), palette::kBrass.base.withAlpha(0.9));
  fillPath(cr, roundedRectPath(0, 356, 512, 6, 0), palette::kBrass.base.withAlpha(0.9));
  // Slashes: every x position repeats every 128 px, so the tile wraps cleanly.
  setColor(cr, palette::kFireCore.withAlpha(0.12));
  cairo_set_line_width(cr, 18);
  for (int i = -2; i < 6; ++i) {
    const double x = i * 128.0;
    cairo_move_to(cr, x, 356);
    cairo_line_to(cr, x + 160, 156);
  }
  cairo_stroke(cr);
  return s;
}

// 420 x 512 portrait: the hero from the waist up, sabre raised, hat low.
Surface portrait() {
  Surface s(420, 512);
  cairo_t* cr = s.cr();
  glow(cr, {230, 260}, 230, palette::kFireCore.withAlpha(0.35));
  // Sabre behind the head, sweeping up to the right.
  part(cr,
       [](cairo_t* c) {
         cairo_new_sub_path(c);
         cairo_move_to(c, 120, 300);
         cairo_curve_to(c, 200, 200, 300, 110, 405, 28);
         cairo_curve_to(c, 330, 130, 230, 230, 140, 322);
         cairo_close_path(c);
       },
       palette::kSteel, {8, 3});
  part(cr, capsulePath({96, 296}, {150, 346}, 10), palette::kBrass, {4, 2});
  // Duster coat shoulders.
  part(cr,
       [](cairo_t* c) {
         cairo_new_sub_path(c);
         cairo_move_to(c, 40, 512);
         cairo_curve_to(c, 50, 400, 110, 340, 210, 330);
         cairo_curve_to(c, 310, 340, 370, 400, 380, 512);
         cairo_close_path(c);
       },
       palette::kLeather, {14, 4});
  // Shirt and bandana.
  part(cr, polygonPath({{170, 340}, {250, 340}, {232, 440}, {210, 470}, {188, 440}}), palette::kCloth, {6, 2});
  part(cr, polygonPath({{160, 318}, {262, 318}, {240, 380}, {210, 400}, {182, 380}}), palette::kRed, {6, 2});
  // Neck and head.
  part(cr, roundedRectPath(190, 270, 42, 60, 14), palette::kSkin, {6, 2});
  part(cr, ellipsePath(211, 232, 58, 68), palette::kSkin, {10, 3});
  // Eyes under the brim: two narrow slits, and a set jaw line.
  const Tone ink{palette::kInk, palette::kInk, palette::kOutline};
  fillShaded(cr, roundedRectPath(176, 222, 24, 7, 3), ink, {0, 0});
  fillShaded(cr, roundedRectPath(224, 222, 24, 7, 3), ink, {0, 0});
  setColor(cr, palette::kOutline);
  cairo_set_line_width(cr, 4);
  cairo_move_to(cr, 196, 268);
  cairo_line_to(cr, 228, 266);
  cairo_stroke(cr);
  // Hair falling behind, then the hat.
  part(cr, polygonPath({{150, 200}, {168, 190}, {160, 300}, {140, 290}}), palette::kDarkWood, {4, 2});
  part(cr, ellipsePath(211, 190, 150, 30), palette::kLeather, {8, 3});
  part(cr,
       [](cairo_t* c) {
         cairo_new_sub_path(c);
         cairo_move_to(c, 135, 186);
         cairo_curve_to(c, 120, 110, 150, 60, 190, 74);
         cairo_curve_to(c, 205, 80, 220, 80, 234, 74);
         cairo_curve_to(c, 274, 60, 304, 110, 289, 186);
         cairo_close_path(c);
       },
       palette::kLeather, {12, 4});
  fillPath(cr, roundedRectPath(136, 160, 152, 18, 6), palette::kRed.base);
  part(cr, circlePath(180, 169, 8), palette::kBrass, {2, 1}, kOutlineSmall);
  return s;
}

// Speed streaks, 64 high: the middle repeats sideways, the start tapers to a
// point on the left and the end fades out on the right.
Surface streakMid() {
  Surface s(64, 64);
  cairo_t* cr = s.cr();
  fillLinear(cr, roundedRectPath(0, 26, 64, 12, 0), {0, 26}, {0, 38},
             {{0, palette::kCream.withAlpha(0)}, {0.5, palette::kCream.withAlpha(0.9)}, {1, palette::kCream.withAlpha(0)}});
  return s;
}

Surface streakStart() {
  Surface s(64, 64);
  cairo_t* cr = s.cr();
  fillLinear(cr, polygonPath({{0, 32}, {64, 26}, {64, 38}}), {0, 32}, {64, 32},
             {{0, palette::kWhite.withAlpha(0)}, {1, palette::kCream.withAlpha(0.9)}});
  return s;
}

Surface streakEnd() {
  Surface s(64, 64);
  cairo_t* cr = s.cr();
  fillLinear(cr, roundedRectPath(0, 26, 64, 12, 6), {0, 32}, {64, 32},
             {{0, palette::kCream.withAlpha(0.9)}, {1, palette::kCream.withAlpha(0)}});
  return s;
}

// 128 x 32 ribbon of the blade trail: texture u runs head (left) to tail,
// v across; a white-hot core in a fiery edge.
Surface bladeRibbon() {
  Surface s(128, 32);
  cairo_t* cr = s.cr();
  paintVertical(cr, 0, 32,
                {{0, palette::kFire.withAlpha(0)},
                 {0.25, palette::kFire.withAlpha(0.7)},
                 {0.42, palette::kFireCore},
                 {0.5, palette::kWhite},
                 {0.58, palette::kFireCore},
                 {0.75, palette::kFire.withAlpha(0.7)},
                 {1, palette::kFire.withAlpha(0)}});
  return s;
}

// 48 x 48 cut flash left on an enemy a stroke crosses.
Surface cutMark(Rng& rng) {
  Surface s(48, 48);
  cairo_t* cr = s.cr();
  glow(cr, {24, 24}, 22, palette::kFireCore.withAlpha(0.5));
  const double a = rng.range(-0.3, 0.3) - kPi / 4;
  cairo_save(cr);
  cairo_translate(cr, 24, 24);
  cairo_rotate(cr, a);
  fillLinear(cr, polygonPath({{-22, 0}, {0, -3}, {22, 0}, {0, 3}}), {-22, 0}, {22, 0},
             {{0, palette::kWhite.withAlpha(0)}, {0.5, palette::kWhite}, {1, palette::kWhite.withAlpha(0)}});
  cairo_restore(cr);
  return s;
}

}  // namespace

void registerSuperSkillRecipes(Registry& registry) {
  registry.add("superskill.banner", [](AssetSet& a) {
    a.addPicture("picture/superskill/back.png", bannerBack());
    a.addPicture("picture/superskill/hero.png", portrait());
    a.addPicture("picture/superskill/line_mid.png", streakMid());
    a.addPicture("picture/superskill/line_start.png", streakStart());
    a.addPicture("picture/superskill/line_end.png", streakEnd());
  });
  registry.add("superskill.blade", [](AssetSet& a) {
    a.addPicture("picture/streak.png", bladeRibbon());
    Rng rng(0x5EED13);
    a.addFrame("picture/edge", "edge/cut1.png", cutMark(rng));
    a.addFrame("picture/edge", "edge/cut2.png", cutMark(rng));
  });
}

}  // namespace assetgen

// Icons for the campaign's later equipment, in the main sheet beside the
// first icons: the sharpshooter's fringed gloves and the buffalo bandolier.
#include <cmath>
#include <numbers>
#include <vector>

#include "assetgen/core/Palette.h"
#include "assetgen/core/Surface.h"
#include "assetgen/draw/Shapes.h"
#include "assetgen/draw/Style.h"
#include "assetgen/recipes/Recipes.h"

namespace assetgen {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kIconSize = 96;

// Pale buckskin for the front glove, so the pair reads as two pieces.
constexpr Tone kBuckskin{Color::hex(0xC08050), Color::hex(0x8E5A32), Color::hex(0xE4AC78)};

// One glove, fingers up, its palm centred on the origin of the current space.
void glove(cairo_t* cr, const Tone& tone) {
  const double fingerX[4] = {-9.6, -3.2, 3.2, 9.6};
  const double fingerTop[4] = {-30, -34, -33, -27};
  for (int i = 0; i < 4; ++i) part(cr, capsulePath({fingerX[i], -10}, {fingerX[i], fingerTop[i]}, 3.4), tone, {2, 1});
  part(cr, capsulePath({-11, 4}, {-21, -10}, 4.2), tone, {2, 1});
  part(cr, roundedRectPath(-13.5, -14, 27, 28, 7), tone, {4, 1.5});
  // The cuff flares out, its fringe hanging below.
  for (int i = 0; i < 7; ++i) {
    const double x = -15 + i * 5;
    part(cr, barPath({x, 34}, {x + (x * 0.08), 43}, 1.6), tone, {1, 0.5}, kOutlineSmall);
  }
  part(cr, polygonPath({{-13, 12}, {13, 12}, {18, 35}, {-18, 35}}), tone, {4, 1.5});
  // Stitching across the back of the hand, and the brass stud on the cuff.
  setColor(cr, tone.shade);
  cairo_set_line_width(cr, 1.6);
  for (double x : {-6.4, 0.0, 6.4}) {
    cairo_move_to(cr, x, -10);
    cairo_line_to(cr, x, 2);
  }
  cairo_stroke(cr);
  part(cr, circlePath(0, 24, 4.2), palette::kBrass, {1.5, 0.8}, kOutlineSmall);
}

Surface sharpshooterGloves() {
  Surface s(kIconSize, kIconSize);
  cairo_t* cr = s.cr();
  // The left glove behind, mirrored and leaning the other way.
  cairo_save(cr);
  cairo_translate(cr, 60, 50);
  cairo_rotate(cr, 18 * kPi / 180);
  cairo_scale(cr, -0.92, 0.92);
  glove(cr, palette::kLeather);
  cairo_restore(cr);
  cairo_save(cr);
  cairo_translate(cr, 36, 52);
  cairo_rotate(cr, -16 * kPi / 180);
  cairo_scale(cr, 0.92, 0.92);
  glove(cr, kBuckskin);
  cairo_restore(cr);
  return s;
}

// The bandolier: a belt lying on the diagonal, cartridges standing in its
// loops along the upper side, a brass buckle bearing a buffalo's horns at its
// middle. Drawn along x in its own frame, then turned onto the diagonal.
constexpr double kBeltHalf = 9;
constexpr double kBeltReach = 50;

Surface buffaloBandolier() {
  Surface s(kIconSize, kIconSize);
  cairo_t* cr = s.cr();
  cairo_save(cr);
  cairo_translate(cr, 50, 50);
  cairo_rotate(cr, -kPi / 4);
  std::vector<double> cartridges;
  for (double x : {20.0, 29.0, 38.0}) {
    cartridges.push_back(-x);
    cartridges.push_back(x);
  }
  // Cartridges first: the belt and its loops hold their lower halves.
  const Tone tip{palette::kMesaMid, palette::kMesaNear, palette::kRed.light};
  for (double x : cartridges) {
    part(cr, capsulePath({x, -21}, {x, -23}, 3), tip, {1, 0.5}, kOutlineSmall);
    part(cr, roundedRectPath(x - 3.5, -21, 7, 18, 1.5), palette::kBrass, {2, 0.8}, kOutlineSmall);
  }
  const PathFn belt = roundedRectPath(-kBeltReach, -kBeltHalf, 2 * kBeltReach, 2 * kBeltHalf, 4);
  part(cr, belt, palette::kLeather, {4, 1.5});
  // The strap's tip: two holes near the end.
  for (double x : {-44.0, -38.0})
    fillShaded(cr, circlePath(x, 0, 1.8), Tone{palette::kInk, palette::kInk, palette::kOutline}, {0, 0});
  for (double x : cartridges)
    part(cr, roundedRectPath(x - 5, -kBeltHalf - 1, 10, 10, 1.5), palette::kLeather, {-1.5, 0.8}, kOutlineSmall);
  // A stitched seam along the lower edge.
  cairo_save(cr);
  setColor(cr, palette::kLeather.light);
  cairo_set_line_width(cr, 1.5);
  const double dashes[2] = {3, 3};
  cairo_set_dash(cr, dashes, 2, 0);
  cairo_move_to(cr, -kBeltReach + 4, 5);
  cairo_line_to(cr, kBeltReach - 4, 5);
  cairo_stroke(cr);
  cairo_restore(cr);

  // The buckle, upright again so the horns stand up.
  cairo_rotate(cr, kPi / 4);
  part(cr, roundedRectPath(-14, -14, 28, 28, 6), palette::kBrass, {3, 1.2});
  part(cr, roundedRectPath(-9.5, -9.5, 19, 19, 3.5), palette::kBrass, {-2, 1}, kOutlineSmall);
  // A buffalo's head: a dark brow with two cream horns sweeping up and out.
  const Tone horn{palette::kCream, Color::hex(0xD8C8A4), palette::kWhite};
  for (double side : {-1.0, 1.0}) {
    part(cr, [side](cairo_t* c) {
      cairo_new_sub_path(c);
      cairo_move_to(c, side * 3, 0);
      cairo_curve_to(c, side * 11, 0, side * 14, -5, side * 12, -13);
      cairo_curve_to(c, side * 10, -8, side * 7, -5.5, side * 3, -5.5);
      cairo_close_path(c);
    }, horn, {1, 0.5}, kOutlineSmall);
  }
  part(cr, [](cairo_t* c) {
    cairo_new_sub_path(c);
    cairo_move_to(c, -6, -6);
    cairo_line_to(c, 6, -6);
    cairo_curve_to(c, 6, 2, 4, 9, 0, 9);
    cairo_curve_to(c, -4, 9, -6, 2, -6, -6);
    cairo_close_path(c);
  }, palette::kLeather, {1.5, 0.8}, kOutlineSmall);
  cairo_restore(cr);
  return s;
}

}  // namespace

void registerCampaignIconRecipes(Registry& registry) {
  registry.add("icons.campaign_equipment", [](AssetSet& a) {
    a.addFrame(kMainSheet, "icon/equip/sharpshooter_gloves.png", sharpshooterGloves());
    a.addFrame(kMainSheet, "icon/equip/buffalo_bandolier.png", buffaloBandolier());
  });
}

}  // namespace assetgen

// Icons for the arsenal's later items and equipment, in the main sheet beside
// the first icons: the snake-oil tonic, the tin shield and the firewater jug
// (items), the steel breastplate and the lucky horseshoe (equipment).
#include <cmath>
#include <numbers>
#include <vector>

#include "assetgen/core/Palette.h"
#include "assetgen/core/Surface.h"
#include "assetgen/draw/Shapes.h"
#include "assetgen/draw/Style.h"
#include "assetgen/recipes/ArmatureParts.h"
#include "assetgen/recipes/Recipes.h"

namespace assetgen {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kIconSize = 96;

constexpr Tone kGlass{Color::hex(0x6AA870), Color::hex(0x467A4C), Color::hex(0xA8D8AC)};
constexpr Tone kTonic{Color::hex(0xB0442E), Color::hex(0x7E2A1C), Color::hex(0xE07A5A)};
constexpr Tone kCrock{Color::hex(0xD8C8A0), Color::hex(0xA89870), Color::hex(0xF4EAD0)};

// A tall glass bottle of red tonic with a paper label and a cork.
Surface snakeOil() {
  Surface s(kIconSize, kIconSize);
  cairo_t* cr = s.cr();
  const PathFn bottle = smoothPath({{30, 86}, {26, 50}, {40, 34}, {40, 16}, {56, 16}, {56, 34}, {70, 50}, {66, 86}}, 0.5);
  part(cr, bottle, kGlass, {6, 2});
  fillPath(cr, roundedRectPath(32, 56, 32, 26, 6), kTonic.base.withAlpha(0.85));
  part(cr, roundedRectPath(30, 52, 36, 20, 3), palette::kParchment, {3, 1}, kOutlineSmall);
  // A coiled snake on the label.
  strokeOutline(cr, [](cairo_t* k) {
    cairo_move_to(k, 36, 66);
    cairo_curve_to(k, 42, 56, 48, 70, 54, 60);
    cairo_curve_to(k, 58, 54, 62, 60, 60, 64);
  }, 3, palette::kGreen.shade);
  part(cr, roundedRectPath(41, 6, 14, 14, 3), palette::kWood, {2, 1}, kOutlineSmall);
  gloss(cr, bottle, 30, 40, 14, 40, 0.35);
  return s;
}

// A round tin shield with a riveted rim and a painted star.
Surface tinShield() {
  Surface s(kIconSize, kIconSize);
  cairo_t* cr = s.cr();
  part(cr, circlePath(48, 48, 40), palette::kSteel, {7, 2});
  part(cr, ringPath(48, 48, 40, 31), palette::kGunmetal, {3, 1});
  for (int i = 0; i < 10; ++i) {
    const double a = i * kPi / 5;
    fillPath(cr, circlePath(48 + 35.5 * std::cos(a), 48 + 35.5 * std::sin(a), 2.6), palette::kSteel.light);
  }
  part(cr, starPath(48, 50, 22, 9, 5, -kPi / 2), palette::kRed, {3, 1});
  return s;
}

// A stoneware jug with XXX on it and a flame where the cork should be.
Surface firewater() {
  Surface s(kIconSize, kIconSize);
  cairo_t* cr = s.cr();
  glow(cr, {50, 14}, 18, palette::kFire.withAlpha(0.8));
  part(cr, smoothPath({{42, 22}, {36, 6}, {50, 0}, {60, 10}, {56, 22}}, 0.6), palette::kFlame, {2, 1}, kOutlineSmall);
  const PathFn jug = smoothPath({{22, 86}, {16, 56}, {30, 34}, {40, 24}, {58, 24}, {68, 34}, {80, 56}, {74, 86}}, 0.6);
  part(cr, jug, kCrock, {7, 2});
  part(cr, ringPath(76, 48, 14, 8), kCrock, {2, 1}, kOutlineSmall);
  fillPath(cr, roundedRectPath(18, 40, 60, 12, 3), palette::kDarkWood.base);
  for (int i = 0; i < 3; ++i) {
    const double x = 30 + i * 14;
    fillPath(cr, barPath({x - 5, 58}, {x + 5, 76}, 2.4), palette::kRed.shade);
    fillPath(cr, barPath({x + 5, 58}, {x - 5, 76}, 2.4), palette::kRed.shade);
  }
  return s;
}

// A steel breastplate with brass buckles on the shoulder straps.
Surface steelBreastplate() {
  Surface s(kIconSize, kIconSize);
  cairo_t* cr = s.cr();
  part(cr, roundedRectPath(20, 8, 12, 28, 4), palette::kLeather, {2, 1}, kOutlineSmall);
  part(cr, roundedRectPath(64, 8, 12, 28, 4), palette::kLeather, {2, 1}, kOutlineSmall);
  const PathFn plate = smoothPath({{14, 26}, {34, 22}, {48, 30}, {62, 22}, {82, 26}, {80, 66}, {48, 90}, {16, 66}}, 0.5);
  part(cr, plate, palette::kSteel, {8, 2});
  fillPath(cr, barPath({48, 32}, {48, 82}, 2), palette::kSteel.shade);
  for (double x : {26.0, 70.0}) part(cr, roundedRectPath(x - 6, 22, 12, 10, 2), palette::kBrass, {2, 1}, kOutlineSmall);
  gloss(cr, plate, 20, 28, 26, 30, 0.3);
  return s;
}

// A horseshoe, open end up, nail holes and a four-leaf glint.
Surface luckyHorseshoe() {
  Surface s(kIconSize, kIconSize);
  cairo_t* cr = s.cr();
  glow(cr, {48, 52}, 44, palette::kGlow.withAlpha(0.5));
  // Open end up: the arcs run round the bottom (y points down).
  const PathFn full = [](cairo_t* k) {
    cairo_new_sub_path(k);
    cairo_arc(k, 48, 50, 36, -0.1 * kPi, 1.1 * kPi);
    cairo_arc_negative(k, 48, 50, 21, 1.1 * kPi, -0.1 * kPi);
    cairo_close_path(k);
  };
  part(cr, full, palette::kSteel, {6, 2});
  for (int i = 0; i < 6; ++i) {
    const double a = -0.02 * kPi + i * 0.21 * kPi;
    fillPath(cr, circlePath(48 + 28.5 * std::cos(a), 50 + 28.5 * std::sin(a), 2.4), palette::kInk);
  }
  fillPath(cr, starPath(74, 20, 10, 3, 4), palette::kCream);
  return s;
}

void addIcons(AssetSet& a) {
  a.addFrame(kMainSheet, "icon/item/snake_oil.png", snakeOil());
  a.addFrame(kMainSheet, "icon/item/tin_shield.png", tinShield());
  a.addFrame(kMainSheet, "icon/item/firewater.png", firewater());
  a.addFrame(kMainSheet, "icon/equip/steel_breastplate.png", steelBreastplate());
  a.addFrame(kMainSheet, "icon/equip/lucky_horseshoe.png", luckyHorseshoe());
}

}  // namespace

void registerArsenalIconRecipes(Registry& registry) { registry.add("icons.arsenal", addIcons); }

}  // namespace assetgen

// Battle-HUD recipes in the main sheet: the aiming marker and its charge
// ring, the super-skill button with its mask and glow, the hit-point bar,
// the overheat overlay, the coin, and the tutorial's arrow and tips box.
#include <cmath>
#include <numbers>

#include "assetgen/core/Palette.h"
#include "assetgen/core/Surface.h"
#include "assetgen/draw/Shapes.h"
#include "assetgen/draw/Style.h"
#include "assetgen/recipes/Recipes.h"

namespace assetgen {

namespace {

constexpr double kPi = std::numbers::pi;

// 80 x 80; the game puts the marker's bottom-right corner on the finger and
// aims at its centre.
Surface aiming() {
  Surface s(80, 80);
  cairo_t* cr = s.cr();
  const double c = 40;
  for (int i = 0; i < 4; ++i) {
    const double a = i * kPi / 2;
    const Point in{c + 17 * std::cos(a), c + 17 * std::sin(a)};
    const Point out{c + 36 * std::cos(a), c + 36 * std::sin(a)};
    part(cr, capsulePath(in, out, 3.2), palette::kRed, {2, 1});
  }
  part(cr, ringPath(c, c, 29, 23), palette::kRed, {2.5, 1.2});
  part(cr, circlePath(c, c, 3.5), palette::kCloth, {1.5, 0.8}, kOutlineSmall);
  return s;
}

// 96 x 96 and centred on the marker: the ring just outside its circle. The
// game reveals it radially as the weapon charges.
Surface chargeRing() {
  Surface s(96, 96);
  cairo_t* cr = s.cr();
  const PathFn ring = ringPath(48, 48, 44, 35);
  fillRadial(cr, ring, {48, 48}, 35, 44,
             {{0, palette::kFire}, {0.45, palette::kFireCore}, {1, palette::kAmber.base}});
  strokeOutline(cr, ring, kOutlineSmall);
  return s;
}

constexpr double kSuperRadius = 52;

// The super-skill button itself: a brass rim round a red field with a blade.
Surface superSkillButton() {
  Surface s(112, 112);
  cairo_t* cr = s.cr();
  part(cr, circlePath(56, 56, kSuperRadius), palette::kBrass, {6, 2.5});
  part(cr, circlePath(56, 56, kSuperRadius - 9), palette::kRed, {6, 2}, kOutlineSmall);
  // Two slash streaks behind a curved sabre slanting up to the right.
  cairo_save(cr);
  cairo_translate(cr, 56, 56);
  cairo_scale(cr, 0.86, 0.86);
  cairo_translate(cr, -56, -56);
  setColor(cr, palette::kCream.withAlpha(0.55));
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = 0; i < 2; ++i) {
    cairo_set_line_width(cr, 5 - i * 2);
    cairo_move_to(cr, 40 + i * 14, 96);
    cairo_curve_to(cr, 64 + i * 10, 80, 82 + i * 6, 62 - i * 4, 98, 34 + i * 10);
    cairo_stroke(cr);
  }
  part(cr,
       [](cairo_t* c) {
         cairo_new_sub_path(c);
         cairo_move_to(c, 36, 70);
         cairo_curve_to(c, 52, 58, 72, 42, 90, 18);
         cairo_curve_to(c, 84, 40, 66, 62, 44, 78);
         cairo_close_path(c);
       },
       palette::kSteel, {3, 1.5});
  part(cr, capsulePath({29, 65}, {47, 83}, 4), palette::kBrass, {2, 1}, kOutlineSmall);
  part(cr, capsulePath({37, 77}, {25, 89}, 4.5), palette::kLeather, {2, 1}, kOutlineSmall);
  part(cr, circlePath(23, 91, 4.5), palette::kBrass, {2, 1}, kOutlineSmall);
  cairo_restore(cr);
  return s;
}

// Laid over the button as a draining progress timer: dark where the power is
// not yet full. Same circle as the button.
Surface superSkillMask() {
  Surface s(112, 112);
  fillPath(s.cr(), circlePath(56, 56, kSuperRadius + 1.5), palette::kMask.withAlpha(0.85));
  return s;
}

// Pulses over the button when the super skill is ready.
Surface superSkillGlow() {
  Surface s(112, 112);
  cairo_t* cr = s.cr();
  fillRadial(cr, circlePath(56, 56, 56), {56, 56}, 30, 56,
             {{0, palette::kGlow.withAlpha(0)},
              {0.55, palette::kGlow.withAlpha(0.85)},
              {0.75, palette::kFireCore.withAlpha(0.6)},
              {1, palette::kFire.withAlpha(0)}});
  strokeOutline(cr, circlePath(56, 56, kSuperRadius - 1), 3, palette::kCream.withAlpha(0.9));
  return s;
}

// 120 x 120; shown at a fifth of its size as coins fly to the hero.
Surface coin() {
  Surface s(120, 120);
  cairo_t* cr = s.cr();
  part(cr, circlePath(60, 60, 55), palette::kBrass, {8, 3});
  const Tone inner{palette::kBrass.shade.mix(palette::kBrass.base, 0.5), palette::kBrass.shade,
                   palette::kBrass.light};
  part(cr, circlePath(60, 60, 42), inner, {-5, 2.5}, kOutlineSmall);  // sunk: lit bottom-right
  part(cr, starPath(60, 61, 27, 12, 5), palette::kBrass, {4, 2}, kOutlineSmall);
  glow(cr, {38, 34}, 12, palette::kWhite.withAlpha(0.7));
  return s;
}

// The hit-point bar's empty frame, 128 x 20; the fill goes at (16, 3).
Surface hpFrame() {
  Surface s(128, 20);
  cairo_t* cr = s.cr();
  const PathFn trough = roundedRectPath(12, 1.5, 114.5, 17, 5);
  fillPath(cr, trough, palette::kInk);
  strokeOutline(cr, trough, kOutlineSmall);
  // A heart badge at the left end.
  part(cr, circlePath(8.5, 10, 7.5), palette::kBrass, {2, 1}, kOutlineSmall);
  const PathFn heart = [](cairo_t* c) {
    cairo_new_sub_path(c);
    cairo_move_to(c, 8.5, 14.5);
    cairo_curve_to(c, 3.5, 11, 4, 6, 6.5, 6.3);
    cairo_curve_to(c, 7.6, 6.4, 8.3, 7.2, 8.5, 8);
    cairo_curve_to(c, 8.7, 7.2, 9.4, 6.4, 10.5, 6.3);
    cairo_curve_to(c, 13, 6, 13.5, 11, 8.5, 14.5);
    cairo_close_path(c);
  };
  fillPath(cr, heart, palette::kBlood);
  return s;
}

// 108 x 14: what the bar fills with; drained from its left end.
Surface hpFill() {
  Surface s(108, 14);
  cairo_t* cr = s.cr();
  const PathFn fill = roundedRectPath(0, 0, 108, 14, 3);
  fillLinear(cr, fill, {0, 0}, {0, 14},
             {{0, palette::kRed.light}, {0.45, palette::kRed.base}, {1, palette::kRed.shade}});
  gloss(cr, fill, 3, 1.5, 102, 4, 0.5);
  return s;
}

// 96 x 96, laid over the weapon icon from the bottom up as the gun heats.
Surface overheat() {
  Surface s(96, 96);
  cairo_t* cr = s.cr();
  const PathFn square = roundedRectPath(0, 0, 96, 96, 14);
  fillLinear(cr, square, {0, 96}, {0, 0},
             {{0, palette::kBlood}, {0.5, palette::kFire}, {1, palette::kFireCore}});
  // Shimmering heat lines.
  cairo_save(cr);
  cairo_new_path(cr);
  square(cr);
  cairo_clip(cr);
  setColor(cr, palette::kWhite.withAlpha(0.3));
  cairo_set_line_width(cr, 3);
  for (int i = 0; i < 4; ++i) {
    const double x = 16 + i * 21;
    cairo_move_to(cr, x, 90);
    cairo_curve_to(cr, x - 8, 70, x + 8, 50, x, 30);
    cairo_curve_to(cr, x - 6, 20, x + 4, 12, x, 6);
  }
  cairo_stroke(cr);
  cairo_restore(cr);
  return s;
}

// 96 x 64, pointing right: the game anchors its tip (right middle) on the target.
Surface arrow() {
  Surface s(96, 64);
  part(s.cr(),
       polygonPath({{4, 22}, {54, 22}, {54, 5}, {92, 32}, {54, 59}, {54, 42}, {4, 42}}),
       palette::kAmber, {6, 2.5});
  return s;
}

// 72 x 74 nine-slice box, cap insets (30, 30, 12, 14): every cap is 30 px,
// so the paper and its bottom shade stretch without seams.
Surface helpTips() {
  Surface s(72, 74);
  cairo_t* cr = s.cr();
  const PathFn box = roundedRectPath(2, 2, 68, 70, 14);
  fillPath(cr, box, palette::kParchment.base);
  cairo_save(cr);
  cairo_new_path(cr);
  box(cr);
  cairo_clip(cr);
  fillPath(cr, roundedRectPath(-2, 62, 76, 14, 0), palette::kParchment.shade);
  fillPath(cr, roundedRectPath(-2, 0, 76, 6, 0), palette::kParchment.light);
  cairo_restore(cr);
  strokeOutline(cr, box);
  return s;
}

// A cowboy hat: the author button's emblem.
void hat(cairo_t* cr, double dy) {
  part(cr, ellipsePath(50, 62 + dy, 30, 8), palette::kLeather, {3, 1.5});
  part(cr,
       [dy](cairo_t* c) {
         cairo_new_sub_path(c);
         cairo_move_to(c, 33, 60 + dy);
         cairo_curve_to(c, 30, 40 + dy, 36, 30 + dy, 44, 33 + dy);
         cairo_curve_to(c, 47, 35 + dy, 53, 35 + dy, 56, 33 + dy);
         cairo_curve_to(c, 64, 30 + dy, 70, 40 + dy, 67, 60 + dy);
         cairo_close_path(c);
       },
       palette::kLeather, {4, 2});
  fillPath(cr, roundedRectPath(33, 52 + dy, 34, 5, 2), palette::kRed.base);
}

// 100 x 100 round badge; pressed is darker and pushed down.
Surface authorBadge(bool pressed) {
  Surface s(100, 100);
  cairo_t* cr = s.cr();
  const double dy = pressed ? 2 : 0;
  const Tone rim = pressed ? Tone{palette::kWood.shade, palette::kDarkWood.base, palette::kWood.base}
                           : palette::kWood;
  part(cr, circlePath(50, 50 + dy, 45), rim, {6, 2.5});
  part(cr, circlePath(50, 50 + dy, 35), palette::kParchment, {-4, 2}, kOutlineSmall);
  hat(cr, dy);
  if (pressed) fillPath(cr, circlePath(50, 50 + dy, 46.5), palette::kMask.withAlpha(0.25));
  return s;
}

}  // namespace

void registerHudRecipes(Registry& registry) {
  registry.add("hud.aiming", [](AssetSet& a) {
    a.addFrame(kMainSheet, "icon/aiming.png", aiming());
    a.addFrame(kMainSheet, "icon/chargeprogress.png", chargeRing());
  });
  registry.add("hud.superskill", [](AssetSet& a) {
    a.addFrame(kMainSheet, "icon/superskill.png", superSkillButton());
    a.addFrame(kMainSheet, "icon/superskillbutton1.png", superSkillMask());
    a.addFrame(kMainSheet, "icon/superskillbutton2.png", superSkillGlow());
  });
  registry.add("hud.bars", [](AssetSet& a) {
    a.addFrame(kMainSheet, "icon/xuetiao.png", hpFrame());
    a.addFrame(kMainSheet, "icon/xuetiao1.png", hpFill());
    a.addFrame(kMainSheet, "icon/overheat.png", overheat());
  });
  registry.add("hud.coin", [](AssetSet& a) { a.addFrame(kMainSheet, "icon/coin.png", coin()); });
  registry.add("hud.tutorial", [](AssetSet& a) {
    a.addFrame(kMainSheet, "icon/arrow.png", arrow());
    a.addFrame(kMainSheet, "icon/help_tips.png", helpTips());
  });
  registry.add("hud.author", [](AssetSet& a) {
    a.addFrame(kMainSheet, "icon/qkzpe2.png", authorBadge(false));
    a.addFrame(kMainSheet, "icon/qkzpe1.png", authorBadge(true));
  });
}

}  // namespace assetgen

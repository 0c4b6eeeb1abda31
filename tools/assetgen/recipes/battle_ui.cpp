// Battle-interface kit: the stage-progress marker and goal flag, the pause
// symbol, the weapon-slot highlight, the HUD boards, the result screen's
// banners and icons, and the frames of the "combo111" burst armature.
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
// Loaded by the battle UI, pause panel and result layouts.
constexpr const char* kBattleSheet = "ui/battle_ui/battle_kit";
constexpr const char* kComboSheet = "ui/battle_ui/combo111";

// A cowboy hat centred on (cx, cy), `w` wide: the hero's mark.
void hat(cairo_t* cr, double cx, double cy, double w) {
  const double k = w / 60.0;
  part(cr, ellipsePath(cx, cy + 8 * k, 30 * k, 8 * k), palette::kLeather, {3, 1.5}, kOutlineSmall);
  part(cr,
       [=](cairo_t* c) {
         cairo_new_sub_path(c);
         cairo_move_to(c, cx - 17 * k, cy + 6 * k);
         cairo_curve_to(c, cx - 20 * k, cy - 14 * k, cx - 14 * k, cy - 24 * k, cx - 6 * k, cy - 21 * k);
         cairo_curve_to(c, cx - 3 * k, cy - 19 * k, cx + 3 * k, cy - 19 * k, cx + 6 * k, cy - 21 * k);
         cairo_curve_to(c, cx + 14 * k, cy - 24 * k, cx + 20 * k, cy - 14 * k, cx + 17 * k, cy + 6 * k);
         cairo_close_path(c);
       },
       palette::kLeather, {4, 2}, kOutlineSmall);
  fillPath(cr, roundedRectPath(cx - 17 * k, cy - 3 * k, 34 * k, 5 * k, 2 * k), palette::kRed.base);
}

// 60 x 60: the hero's place on the stage-progress bar, a hat on a brass disc.
Surface heroMarker() {
  Surface s(60, 60);
  cairo_t* cr = s.cr();
  part(cr, circlePath(30, 30, 26), palette::kBrass, {4, 2}, kOutlineSmall);
  part(cr, circlePath(30, 30, 19), palette::kParchment, {-3, 1.5}, kOutlineSmall);
  hat(cr, 30, 31, 34);
  return s;
}

// 44 x 52: the goal at the bar's right end, a red pennant on a pole.
Surface goalFlag() {
  Surface s(44, 52);
  cairo_t* cr = s.cr();
  part(cr, capsulePath({8, 6}, {8, 48}, 3), palette::kWood, {2, 1}, kOutlineSmall);
  part(cr, polygonPath({{11, 6}, {40, 14}, {11, 26}}), palette::kRed, {3, 1.5}, kOutlineSmall);
  part(cr, circlePath(8, 6, 4), palette::kBrass, {2, 1}, kOutlineSmall);
  return s;
}

// 48 x 48 pause bars, cream as on the other button symbols.
Surface pauseSymbol() {
  Surface s(48, 48);
  cairo_t* cr = s.cr();
  part(cr, roundedRectPath(11, 9, 10, 30, 3), palette::kCloth, {3, 1.5}, kOutlineSmall);
  part(cr, roundedRectPath(27, 9, 10, 30, 3), palette::kCloth, {3, 1.5}, kOutlineSmall);
  return s;
}

// 104 x 104: the golden glow framing the weapon in hand.
Surface slotHighlight() {
  Surface s(104, 104);
  glowingFrame(s.cr(), {8, 8, 88, 88, 16, 6, 11, 5, 3.0, 0.14, -2, 16, {2, 1.2}});
  return s;
}

// 64 x 64 nine-slice board (caps 20): a dark plank the HUD counters and
// slots sit on, see-through enough to keep the battle readable.
Surface hudBoard() {
  Surface s(64, 64);
  cairo_t* cr = s.cr();
  const PathFn board = roundedRectPath(3, 3, 58, 58, 14);
  fillPath(cr, board, palette::kDarkWood.shade.withAlpha(0.72));
  cairo_save(cr);
  cairo_new_path(cr);
  board(cr);
  cairo_clip(cr);
  fillPath(cr, roundedRectPath(0, 0, 64, 8, 0), palette::kDarkWood.light.withAlpha(0.55));
  fillPath(cr, roundedRectPath(0, 56, 64, 8, 0), palette::kOutline.withAlpha(0.5));
  cairo_restore(cr);
  strokeOutline(cr, board, kOutlineSmall, palette::kBrass.shade);
  return s;
}

// 48 x 48: the kill counter's mark, a steer skull.
Surface skull() {
  Surface s(48, 48);
  cairo_t* cr = s.cr();
  part(cr, polygonPath({{4, 12}, {14, 15}, {16, 21}, {6, 18}}), palette::kCloth, {2, 1}, kOutlineSmall);
  part(cr, polygonPath({{44, 12}, {34, 15}, {32, 21}, {42, 18}}), palette::kCloth, {2, 1}, kOutlineSmall);
  part(cr,
       [](cairo_t* c) {
         cairo_new_sub_path(c);
         cairo_move_to(c, 13, 14);
         cairo_curve_to(c, 18, 10, 30, 10, 35, 14);
         cairo_curve_to(c, 36, 24, 30, 34, 27, 43);
         cairo_line_to(c, 21, 43);
         cairo_curve_to(c, 18, 34, 12, 24, 13, 14);
         cairo_close_path(c);
       },
       palette::kCloth, {3, 1.5}, kOutlineSmall);
  const Tone hole{palette::kInk, palette::kInk, palette::kOutline};
  fillShaded(cr, ellipsePath(19, 21, 3.5, 4), hole, {0, 0});
  fillShaded(cr, ellipsePath(29, 21, 3.5, 4), hole, {0, 0});
  fillShaded(cr, ellipsePath(24, 37, 1.5, 2.5), hole, {0, 0});
  return s;
}

// 512 x 512 rays behind the victory banner, turned by the result panel.
Surface victoryRays() {
  Surface s(512, 512);
  cairo_t* cr = s.cr();
  constexpr int rays = 16;
  for (int i = 0; i < rays; ++i) {
    const double a0 = i * 2 * kPi / rays, a1 = a0 + kPi / rays;
    const PathFn ray = polygonPath({{256, 256},
                                    {256 + 256 * std::cos(a0), 256 + 256 * std::sin(a0)},
                                    {256 + 256 * std::cos(a1), 256 + 256 * std::sin(a1)}});
    fillRadial(cr, ray, {256, 256}, 20, 256,
               {{0, palette::kGlow.withAlpha(0.75)}, {0.6, palette::kFireCore.withAlpha(0.3)},
                {1, palette::kFire.withAlpha(0)}});
  }
  glow(cr, {256, 256}, 150, palette::kSun.withAlpha(0.6));
  return s;
}

// 512 x 300 dusk smoke behind the defeat banner.
Surface defeatSmoke() {
  Surface s(512, 300);
  cairo_t* cr = s.cr();
  const Point puffs[] = {{140, 170}, {250, 130}, {360, 165}, {200, 200}, {310, 205}, {420, 190}, {90, 200}};
  for (const Point& p : puffs) glow(cr, p, 110, palette::kMask.withAlpha(0.45));
  for (const Point& p : puffs) glow(cr, {p.x + 8, p.y - 12}, 60, palette::kGrey.shade.withAlpha(0.35));
  return s;
}

// A ribbon banner 420 x 150: the two swallow-tailed ends behind a curved band,
// with a badge in the middle. No letters: the layout sets the words.
Surface banner(const Tone& band, const Tone& ends, bool won) {
  Surface s(420, 150);
  cairo_t* cr = s.cr();
  part(cr, polygonPath({{6, 60}, {86, 52}, {86, 122}, {6, 128}, {30, 94}}), ends, {5, 2});
  part(cr, polygonPath({{414, 60}, {334, 52}, {334, 122}, {414, 128}, {390, 94}}), ends, {5, 2});
  part(cr,
       [](cairo_t* c) {
         cairo_new_sub_path(c);
         cairo_move_to(c, 52, 40);
         cairo_curve_to(c, 150, 20, 270, 20, 368, 40);
         cairo_line_to(c, 368, 112);
         cairo_curve_to(c, 270, 92, 150, 92, 52, 112);
         cairo_close_path(c);
       },
       band, {8, 3});
  gloss(cr, [](cairo_t* c) { roundedRect(c, 60, 34, 300, 24, 10); }, 60, 32, 300, 18, 0.3);
  if (won) {
    part(cr, starPath(210, 30, 28, 12, 5), palette::kBrass, {4, 2});
  } else {
    // A hat knocked flat: the ride is over.
    cairo_save(cr);
    cairo_translate(cr, 210, 28);
    cairo_rotate(cr, -0.35);
    cairo_translate(cr, -210, -28);
    hat(cr, 210, 28, 56);
    cairo_restore(cr);
  }
  return s;
}

// --- "combo111": the burst shown while a combo runs --------------------------

// 220 x 160 jagged flame burst.
Surface comboBurst() {
  Surface s(220, 160);
  cairo_t* cr = s.cr();
  std::vector<Point> points;
  constexpr int tips = 14;
  for (int i = 0; i < tips * 2; ++i) {
    const double a = i * kPi / tips;
    const double r = (i % 2 == 0) ? (i % 4 == 0 ? 1.0 : 0.86) : 0.58;
    points.push_back({110 + 104 * r * std::cos(a), 80 + 74 * r * std::sin(a)});
  }
  part(cr, polygonPath(points), palette::kFlame, {8, 3});
  std::vector<Point> inner;
  for (int i = 0; i < tips * 2; ++i) {
    const double a = i * kPi / tips + 0.1;
    const double r = (i % 2 == 0) ? 0.62 : 0.42;
    inner.push_back({110 + 104 * r * std::cos(a), 80 + 74 * r * std::sin(a)});
  }
  fillPath(cr, polygonPath(inner), palette::kFireCore);
  glow(cr, {110, 80}, 46, palette::kWhite.withAlpha(0.55));
  return s;
}

// 120 x 120 expanding shock ring.
Surface comboRing() {
  Surface s(120, 120);
  cairo_t* cr = s.cr();
  fillRadial(cr, ringPath(60, 60, 58, 44), {60, 60}, 44, 58,
             {{0, palette::kGlow.withAlpha(0)}, {0.5, palette::kGlow.withAlpha(0.9)}, {1, palette::kFire.withAlpha(0)}});
  return s;
}

// 96 x 96: two crossed six-shooters on a brass disc, the badge of a combo.
Surface comboBadge() {
  Surface s(96, 96);
  cairo_t* cr = s.cr();
  part(cr, circlePath(48, 48, 42), palette::kBrass, {6, 2.5});
  part(cr, circlePath(48, 48, 32), palette::kRed, {-4, 2}, kOutlineSmall);
  for (const double turn : {-0.8, 0.8}) {
    cairo_save(cr);
    cairo_translate(cr, 48, 48);
    cairo_rotate(cr, turn);
    cairo_translate(cr, -48, -48);
    part(cr, roundedRectPath(26, 40, 44, 9, 3), palette::kSteel, {2, 1}, kOutlineSmall);
    part(cr, roundedRectPath(44, 46, 12, 22, 4), palette::kWood, {2, 1}, kOutlineSmall);
    cairo_restore(cr);
  }
  return s;
}

// 40 x 40 spark flying off the burst.
Surface comboSpark() {
  Surface s(40, 40);
  cairo_t* cr = s.cr();
  glow(cr, {20, 20}, 18, palette::kFireCore.withAlpha(0.8));
  part(cr, starPath(20, 20, 12, 4, 4), Tone{palette::kCream, palette::kBrass.light, palette::kWhite}, {1, 1},
       kOutlineSmall);
  return s;
}

}  // namespace

void registerBattleUiRecipes(Registry& registry) {
  registry.add("battle_ui.hud", [](AssetSet& a) {
    a.addFrame(kBattleSheet, "battle/hero_marker.png", heroMarker());
    a.addFrame(kBattleSheet, "battle/goal_flag.png", goalFlag());
    a.addFrame(kBattleSheet, "battle/pause.png", pauseSymbol());
    a.addFrame(kBattleSheet, "battle/slot_light.png", slotHighlight());
    a.addFrame(kBattleSheet, "battle/board.png", hudBoard());
  });
  registry.add("battle_ui.result", [](AssetSet& a) {
    a.addFrame(kBattleSheet, "result/skull.png", skull());
    a.addFrame(kBattleSheet, "result/victory.png", banner(palette::kRed, palette::kRed, true));
    a.addFrame(kBattleSheet, "result/defeat.png", banner(palette::kGrey, palette::kDarkWood, false));
    a.addPicture("ui/gameresult/rays.png", victoryRays());
    a.addPicture("ui/gameresult/smoke.png", defeatSmoke());
  });
  registry.add("battle_ui.combo", [](AssetSet& a) {
    a.addFrame(kComboSheet, "combo111/burst.png", comboBurst());
    a.addFrame(kComboSheet, "combo111/ring.png", comboRing());
    a.addFrame(kComboSheet, "combo111/badge.png", comboBadge());
    a.addFrame(kComboSheet, "combo111/spark.png", comboSpark());
  });
}

}  // namespace assetgen

// Reward-dialog kit: the daily reward's seven coin hoards (stacks growing
// to an open chest), the collected seal, today's glowing frame, the burst
// behind the flying reward and the page chevron; the money dialogs' close
// cross and empty pouch.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "assetgen/core/Palette.h"
#include "assetgen/core/Surface.h"
#include "assetgen/draw/Shapes.h"
#include "assetgen/draw/Style.h"
#include "assetgen/recipes/Recipes.h"

namespace assetgen {

namespace {

constexpr double kPi = std::numbers::pi;
// One sheet for the four reward and money dialogs, loaded by their layouts.
constexpr const char* kRewardSheet = "ui/reward/reward_kit";
constexpr int kHoardW = 160, kHoardH = 120;

// A coin's sunken face: brass a shade deeper, lit from below.
constexpr Tone kCoinFace{palette::kBrass.shade.mix(palette::kBrass.base, 0.55), palette::kBrass.shade,
                         palette::kBrass.light};
constexpr Tone kCoinEdge{palette::kBrass.shade, palette::kBrass.shade.mix(palette::kOutline, 0.3),
                         palette::kBrass.base};

// One coin lying flat, seen from a little above: its rim (the side band
// below the face) and its face, centred on (cx, top).
void flatCoin(cairo_t* cr, double cx, double top, double rx, double ry, double thick) {
  const PathFn edge = [=](cairo_t* c) {
    cairo_save(c);
    cairo_new_sub_path(c);
    cairo_move_to(c, cx - rx, top);
    cairo_line_to(c, cx - rx, top + thick);
    cairo_translate(c, cx, top + thick);
    cairo_scale(c, rx, ry);
    cairo_arc_negative(c, 0, 0, 1, kPi, 0);
    cairo_restore(c);
    cairo_line_to(c, cx + rx, top);
    cairo_close_path(c);
  };
  part(cr, edge, kCoinEdge, {0, 0}, kOutlineSmall);
  part(cr, ellipsePath(cx, top, rx, ry), palette::kBrass, {2, 1}, kOutlineSmall);
  fillShaded(cr, ellipsePath(cx, top, rx * 0.66, ry * 0.6), kCoinFace, {-1.5, 1});
}

struct Stack {
  double cx;      // centre of the stack
  double bottom;  // where its lowest coin rests
  int coins;
};

void coinStack(cairo_t* cr, const Stack& stack) {
  constexpr double rx = 21, ry = 7.5, thick = 6;
  for (int i = 0; i < stack.coins; ++i) flatCoin(cr, stack.cx, stack.bottom - ry - thick - i * thick, rx, ry, thick);
}

// Stacks listed back to front, so nearer ones overlap the farther ones.
Surface hoardOfStacks(const std::vector<Stack>& stacks, bool gleam) {
  Surface s(kHoardW, kHoardH);
  cairo_t* cr = s.cr();
  if (gleam) glow(cr, {80, 62}, 62, palette::kGlow.withAlpha(0.45));
  for (const Stack& stack : stacks) coinStack(cr, stack);
  return s;
}

// Day seven: an open wooden chest brimming with coins.
Surface chest() {
  Surface s(kHoardW, kHoardH);
  cairo_t* cr = s.cr();
  glow(cr, {80, 50}, 70, palette::kGlow.withAlpha(0.6));
  // The lid, thrown back: its dark inside shows above the box.
  part(cr, polygonPath({{30, 50}, {130, 50}, {122, 16}, {38, 16}}), palette::kDarkWood, {3, 1.5});
  fillPath(cr, polygonPath({{40, 46}, {120, 46}, {115, 22}, {45, 22}}), palette::kInk.withAlpha(0.55));
  // The hoard heaped over the rim: a mound of gold with loose coins on it.
  part(cr, ellipsePath(80, 54, 50, 18), palette::kBrass, {4, 1.5});
  const std::vector<Point> heap{{50, 52}, {110, 52}, {66, 44}, {94, 44}, {80, 36}, {62, 56}, {98, 56}};
  for (const Point& p : heap) flatCoin(cr, p.x, p.y, 14, 5, 4);
  // The box with brass bands and a lock plate.
  part(cr, roundedRectPath(22, 56, 116, 56, 8), palette::kWood, {6, 2});
  for (double x : {40.0, 114.0}) part(cr, roundedRectPath(x, 56, 8, 56, 2), palette::kBrass, {2, 1}, kOutlineSmall);
  part(cr, roundedRectPath(22, 56, 116, 10, 4), palette::kBrass, {2.5, 1}, kOutlineSmall);
  part(cr, roundedRectPath(70, 64, 20, 22, 4), palette::kBrass, {3, 1.2}, kOutlineSmall);
  fillPath(cr, circlePath(80, 72, 3), palette::kInk);
  fillPath(cr, roundedRectPath(78.5, 72, 3, 8, 1), palette::kInk);
  // Sparkles on the gold.
  for (const Point& p : {Point{62, 36}, Point{100, 34}, Point{84, 26}})
    fillPath(cr, starPath(p.x, p.y, 7, 2, 4), palette::kCream);
  return s;
}

std::vector<Surface> hoards() {
  std::vector<Surface> out;
  out.push_back(hoardOfStacks({{80, 94, 4}}, false));
  out.push_back(hoardOfStacks({{66, 94, 5}, {96, 102, 3}}, false));
  out.push_back(hoardOfStacks({{80, 92, 5}, {54, 106, 3}, {106, 108, 2}}, false));
  out.push_back(hoardOfStacks({{64, 92, 6}, {98, 94, 4}, {44, 110, 2}, {82, 112, 3}, {118, 112, 1}}, true));
  out.push_back(
      hoardOfStacks({{56, 90, 6}, {90, 88, 8}, {120, 96, 4}, {38, 110, 3}, {72, 112, 4}, {106, 114, 2}}, true));
  out.push_back(hoardOfStacks({{44, 88, 7}, {78, 84, 10}, {112, 88, 8}, {28, 110, 4}, {62, 112, 5}, {96, 112, 6},
                               {130, 110, 3}},
                              true));
  out.push_back(chest());
  return out;
}

// The collected seal: red wax with a scalloped rim, a pressed ring and a cream tick.
Surface stamp() {
  Surface s(96, 96);
  cairo_t* cr = s.cr();
  cairo_translate(cr, 48, 48);
  cairo_rotate(cr, -0.2);
  part(cr, starPath(0, 0, 42, 37, 16), palette::kRed, {5, 2});
  const Tone pressed{palette::kRed.shade.mix(palette::kRed.base, 0.4), palette::kRed.shade, palette::kRed.light};
  part(cr, ringPath(0, 0, 31, 25), pressed, {-2, 1}, kOutlineSmall);
  part(cr, polygonPath({{-17, -2}, {-9, -10}, {-4, -4}, {12, -20}, {20, -12}, {-4, 13}}), palette::kCloth, {3, 1.5},
       kOutlineSmall);
  return s;
}

// Today's marker: a glowing brass frame; nine-slice with caps of 24, its
// middle left clear so the day's picture shows through.
Surface todayFrame() {
  constexpr int n = 64;
  Surface s(n, n);
  glowingFrame(s.cr(), {8, 8, n - 16, n - 16, 13, 6, 8, 5, 3.5, 0.14, 2, 12, {2.5, 1.2}});
  return s;
}

// Sun rays behind the reward as it flies off.
Surface burst() {
  constexpr double c = 120;
  Surface s(240, 240);
  cairo_t* cr = s.cr();
  constexpr int rays = 14;
  for (int i = 0; i < rays; ++i) {
    const double a = i * 2 * kPi / rays;
    const double half = kPi / rays * 0.45;
    fillRadial(cr,
               polygonPath({{c, c},
                            {c + 118 * std::cos(a - half), c + 118 * std::sin(a - half)},
                            {c + 118 * std::cos(a + half), c + 118 * std::sin(a + half)}}),
               {c, c}, 10, 118, {{0, palette::kGlow.withAlpha(0.75)}, {1, palette::kGlow.withAlpha(0)}});
  }
  glow(cr, {c, c}, 80, palette::kSun.withAlpha(0.85));
  return s;
}

// Points right; the left one is the same picture mirrored.
Surface chevron() {
  Surface s(28, 44);
  part(s.cr(), polygonPath({{5, 4}, {13, 4}, {24, 22}, {13, 40}, {5, 40}, {16, 22}}), palette::kDarkWood, {2, 1},
       kOutlineSmall);
  return s;
}

// The close button's symbol: a cream cross, 40 x 40.
Surface closeCross() {
  Surface s(40, 40);
  cairo_t* cr = s.cr();
  const Tone cream{palette::kCloth.base, palette::kCloth.shade, palette::kWhite};
  part(cr, capsulePath({11, 11}, {29, 29}, 5), cream, {3, 1.5}, kOutlineSmall);
  part(cr, capsulePath({29, 11}, {11, 29}, 5), cream, {3, 1.5}, kOutlineSmall);
  return s;
}

// An empty leather pouch slumped on its side, one last coin beside it.
Surface pouch() {
  Surface s(150, 120);
  cairo_t* cr = s.cr();
  const PathFn bag = [](cairo_t* c) {
    cairo_new_sub_path(c);
    cairo_move_to(c, 78, 40);
    cairo_curve_to(c, 112, 36, 134, 62, 128, 88);
    cairo_curve_to(c, 124, 106, 96, 112, 66, 110);
    cairo_curve_to(c, 34, 108, 18, 96, 22, 82);
    cairo_curve_to(c, 26, 66, 48, 60, 62, 52);
    cairo_close_path(c);
  };
  part(cr, bag, palette::kLeather, {8, 2.5});
  // Creases of the empty leather.
  for (const auto& [a, b] : {std::pair{Point{52, 92}, Point{88, 80}}, std::pair{Point{70, 102}, Point{108, 88}}})
    fillPath(cr, capsulePath(a, b, 1.6), palette::kLeather.shade);
  // The open mouth with its cord hanging loose.
  part(cr, ellipsePath(70, 44, 14, 9), palette::kLeather, {2, 1}, kOutlineSmall);
  fillPath(cr, ellipsePath(69, 43, 8, 4.5), palette::kInk);
  part(cr, capsulePath({60, 50}, {50, 70}, 2.2), palette::kCloth, {1, 0.6}, kOutlineSmall);
  part(cr, capsulePath({80, 51}, {88, 72}, 2.2), palette::kCloth, {1, 0.6}, kOutlineSmall);
  flatCoin(cr, 130, 104, 13, 4.5, 4);
  return s;
}

}  // namespace

void registerRewardDialogRecipes(Registry& registry) {
  registry.add("reward_dialogs.hoards", [](AssetSet& a) {
    std::vector<Surface> pictures = hoards();
    for (std::size_t i = 0; i < pictures.size(); ++i)
      a.addFrame(kRewardSheet, "ui/reward/coins_" + std::to_string(i + 1) + ".png", std::move(pictures[i]));
  });
  registry.add("reward_dialogs.marks", [](AssetSet& a) {
    a.addFrame(kRewardSheet, "ui/reward/stamp.png", stamp());
    a.addFrame(kRewardSheet, "ui/reward/today.png", todayFrame());
    a.addFrame(kRewardSheet, "ui/reward/burst.png", burst());
    a.addFrame(kRewardSheet, "ui/reward/chevron.png", chevron());
  });
  registry.add("reward_dialogs.money", [](AssetSet& a) {
    a.addFrame(kRewardSheet, "ui/reward/close.png", closeCross());
    a.addFrame(kRewardSheet, "ui/reward/pouch.png", pouch());
  });
}

}  // namespace assetgen

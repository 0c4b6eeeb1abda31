// Icon recipes in the main sheet: the slot frame, the weapon, item and
// equipment icons the design records name, and the buff-effect badges.
#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "assetgen/core/Palette.h"
#include "assetgen/core/Surface.h"
#include "assetgen/draw/Shapes.h"
#include "assetgen/draw/Style.h"
#include "assetgen/recipes/Recipes.h"

namespace assetgen {

namespace {

// Draws small cairo pictures from hard-coded coordinates and files them in the main sheet under
// fixed names. registerIconRecipes ties recipe names to callbacks; a callback handed an AssetSet
// calls the drawing functions, and the Surface they return goes to addFrame. Pictures are built
// back to front: later shapes cover the ends and edges of earlier ones, so the order of calls is
// part of the design. Long guns share one pose, and buff badges share one disc with a symbol
// painted over it, picked from a table by buff type. Transforms and clips stay between cairo_save
// and cairo_restore.
constexpr double kPi = std::numbers::pi;
// Sets the canvas only. The shapes below use literal coordinates laid out for 96 px, such as the
// centre at 48, so a new value here would crop or pad the icons, not scale them.
constexpr int kIconSize = 96;
// As with kIconSize, the symbols assume this size: they are drawn round the centre (24, 24).
constexpr int kBadgeSize = 48;

// Long guns are drawn lying along x in their own frame, then turned to the
// icon's diagonal: muzzle up and to the right.
void poseLongGun(cairo_t* cr, double scale) {
  // Cairo applies these to a point in reverse order: scale, turn, then shift, so the gun frame's
  // origin lands on (48, 47). With y pointing down, a negative angle lifts the +x end. At scale
  // 0.9 the trail rifle's muzzle (60, -4) ends near (88, 11) and its butt corner (-64, 13) near
  // (10, 92), both just inside the canvas. The transform is left in place, so callers wrap the
  // pose in cairo_save and cairo_restore.
  cairo_translate(cr, 48, 47);
  cairo_rotate(cr, -38 * kPi / 180);
  cairo_scale(cr, scale, scale);
}

// A stroked band with the house outline on both sides: hoses, loops, straps.
void outlinedStroke(cairo_t* cr, const std::function<void(cairo_t*)>& line, double width,
                    const Color& colour) {
  // The callback only lays down the path and must not stroke it; width and colour are applied
  // here, with the outline fixed at kOutline.
  strokeOutlinedBand(cr, line, width, colour, kOutline);
}

Surface slotFrame() {
  Surface s(kIconSize, kIconSize);
  cairo_t* cr = s.cr();
  part(cr, roundedRectPath(2, 2, 92, 92, 16), palette::kDarkWood, {5, 2});
  const PathFn well = roundedRectPath(10, 10, 76, 76, 10);
  // The gradient runs from the well's top edge, 10, to its bottom, 10 + 76 = 86, so it must move
  // with the well. The darker end is at the top, which makes the slot look sunk.
  fillLinear(cr, well, {0, 10}, {0, 86},
             {{0, palette::kDarkWood.shade.mix(palette::kInk, 0.5)}, {1, palette::kDarkWood.shade}});
  strokeOutline(cr, well, kOutlineSmall);
  // The studs sit 40 px either side of the centre, 48. They come last because they reach over the
  // frame's rounded corners, while staying clear of the well's.
  for (double cx : {8.0, 88.0})
    for (double cy : {8.0, 88.0})
      part(cr, circlePath(cx, cy, 3.5), palette::kBrass, {1.5, 0.8}, kOutlineSmall);
  return s;
}

// --- Weapons ---------------------------------------------------------------

Surface trailRifle() {
  Surface s(kIconSize, kIconSize);
  cairo_t* cr = s.cr();
  cairo_save(cr);
  poseLongGun(cr, 0.9);
  // The lever loop goes first so that the brass receiver, drawn later over x -26 to -2 and down to
  // y 6, hides both of its open ends at y 5. The stock's front edge and the rear ends of both
  // tubes are tucked under the receiver in the same way.
  outlinedStroke(cr, [](cairo_t* c) {
    cairo_move_to(c, -18, 5);
    cairo_curve_to(c, -24, 24, 0, 24, -4, 5);
  }, 2.5, palette::kSteel.base);
  part(cr, barPath({-4, -4}, {60, -4}, 2.8), palette::kGunmetal, {2, 1});
  part(cr, barPath({-4, 1.5}, {48, 1.5}, 2.2), palette::kGunmetal, {1.5, 1});
  part(cr, roundedRectPath(2, -4, 28, 8, 3), palette::kWood, {2.5, 1});
  part(cr, polygonPath({{-62, -6}, {-30, -5}, {-22, -3}, {-22, 6}, {-34, 7}, {-58, 16}, {-64, 13}}),
       palette::kWood, {4, 1.5});
  part(cr, roundedRectPath(-26, -7, 24, 13, 2.5), palette::kBrass, {3, 1.2});
  part(cr, roundedRectPath(55, -10, 4, 5, 1), palette::kGunmetal, {1, 0.5}, kOutlineSmall);
  cairo_restore(cr);
  return s;
}

Surface scattergun() {
  Surface s(kIconSize, kIconSize);
  cairo_t* cr = s.cr();
  cairo_save(cr);
  poseLongGun(cr, 0.9);
  outlinedStroke(cr, [](cairo_t* c) {
    cairo_move_to(c, -20, 6);
    cairo_curve_to(c, -20, 14, -10, 14, -8, 6);
  }, 2.5, palette::kSteel.base);
  // The two barrels lie 7 px apart in y and the upper one is drawn second, so it overlaps the
  // lower where their outlines meet. The fore-end and receiver then cover parts of both.
  part(cr, barPath({-8, -1}, {52, -1}, 3.4), palette::kSteel, {2, 1});
  part(cr, barPath({-8, -8}, {52, -8}, 3.4), palette::kSteel, {2, 1});
  part(cr, roundedRectPath(-2, -2, 26, 9, 3), palette::kWood, {2.5, 1});
  part(cr, polygonPath({{-58, -8}, {-26, -7}, {-18, -4}, {-18, 6}, {-30, 7}, {-54, 17}, {-60, 14}}),
       palette::kWood, {4, 1.5});
  part(cr, roundedRectPath(-22, -11, 16, 16, 3), palette::kGunmetal, {3, 1.2});
  // The two hammers have their feet on the receiver's top edge, y -11, and lean back towards the
  // stock. They follow the receiver so that their feet are not cut off by it.
  part(cr, polygonPath({{-20, -11}, {-24, -17}, {-20, -18}, {-16, -11}}), palette::kGunmetal, {1, 0.5},
       kOutlineSmall);
  part(cr, polygonPath({{-14, -11}, {-17, -17}, {-13, -18}, {-10, -11}}), palette::kGunmetal, {1, 0.5},
       kOutlineSmall);
  cairo_restore(cr);
  return s;
}

Surface sixShooter() {
  Surface s(kIconSize, kIconSize);
  cairo_t* cr = s.cr();
  // This gun skips poseLongGun and is drawn level, straight in picture coordinates. The trigger
  // guard comes first so that the frame covers its upper ends.
  outlinedStroke(cr, [](cairo_t* c) {
    cairo_move_to(c, 36, 48);
    cairo_curve_to(c, 36, 62, 52, 62, 52, 48);
  }, 3, palette::kBrass.base);
  part(cr, barPath({44, 33}, {88, 33}, 5), palette::kSteel, {2.5, 1});
  part(cr, barPath({48, 42}, {78, 42}, 2.6), palette::kSteel, {1.5, 0.8});
  part(cr, roundedRectPath(84, 25, 4, 5, 1), palette::kSteel, {1, 0.5}, kOutlineSmall);
  part(cr, polygonPath({{20, 30}, {14, 19}, {20, 17}, {30, 28}}), palette::kGunmetal, {2, 1});
  part(cr, polygonPath({{22, 27}, {50, 27}, {52, 46}, {40, 50}, {24, 48}}), palette::kSteel, {3, 1.2});
  part(cr, roundedRectPath(28, 27, 22, 20, 5), palette::kGunmetal, {3, 1.2});
  // Two grooves on the cylinder, which spans x 28 to 50, kept 3 px short of its sides. Each
  // cairo_move_to starts a separate line, so one cairo_stroke draws both without joining them, and
  // it also clears the path before the grip is drawn.
  setColor(cr, palette::kOutline);
  cairo_set_line_width(cr, 2);
  for (double y : {33.0, 40.0}) {
    cairo_move_to(cr, 31, y);
    cairo_line_to(cr, 47, y);
  }
  cairo_stroke(cr);
  part(cr,
       [](cairo_t* c) {
         cairo_new_sub_path(c);
         cairo_move_to(c, 22, 44);
         cairo_line_to(c, 38, 47);
         cairo_curve_to(c, 36, 60, 32, 72, 30, 82);
         cairo_curve_to(c, 22, 86, 12, 84, 8, 80);
         cairo_curve_to(c, 12, 68, 16, 54, 22, 44);
         cairo_close_path(c);
       },
       palette::kWood, {4, 1.5});
  part(cr, circlePath(22, 66, 2.5), palette::kBrass, {1, 0.5}, kOutlineSmall);
  return s;
}

Surface prairieMortar() {
  Surface s(kIconSize, kIconSize);
  cairo_t* cr = s.cr();
  part(cr, barPath({62, 46}, {76, 82}, 2.6), palette::kSteel, {1.5, 0.8});
  part(cr, barPath({58, 48}, {52, 82}, 2.6), palette::kSteel, {1.5, 0.8});
  part(cr, roundedRectPath(10, 74, 58, 12, 4), palette::kGunmetal, {4, 1.5});
  // The tube's axis runs from (30, 74) to (64, 28). The bands, the mouth's centre and angle, and
  // the pivot at the lower end are all literals worked out from these two points, so they have to
  // change together.
  part(cr, barPath({30, 74}, {64, 28}, 12), palette::kGunmetal, {6, 2});
  part(cr, barPath({45, 55.5}, {49, 50}, 13.5), palette::kBrass, {3, 1.2});
  part(cr, barPath({60, 33.5}, {67, 24}, 14.5), palette::kBrass, {3, 1.2});
  // The mouth, seen end-on.
  cairo_save(cr);
  // (67, 24) is the outer end of the muzzle band, which carries the tube's line on past (64, 28).
  cairo_translate(cr, 67, 24);
  // The tube's direction is (64 - 30, 28 - 74) = (34, -46), about -53.5 degrees. Adding a quarter
  // turn gives 36.5 degrees, which lays the ellipse's long axis across the tube.
  cairo_rotate(cr, std::atan2(-46.0, 34.0) + kPi / 2);
  fillPath(cr, ellipsePath(0, 0, 11, 4), palette::kInk);
  strokeOutline(cr, ellipsePath(0, 0, 11, 4), kOutlineSmall);
  cairo_restore(cr);
  part(cr, circlePath(30, 74, 6), palette::kSteel, {2, 1}, kOutlineSmall);
  return s;
}

void flame(cairo_t* cr, double x, double y, double size) {
  // The point (x, y) is the flame's root on its flat left side, and the tongues lick right as far
  // as x + size. The sprayer's call with x 78 and size 17 reaches x 95 on a 96 px canvas, so a
  // larger flame there would be cut off.
  const PathFn outer = [=](cairo_t* c) {
    cairo_new_sub_path(c);
    cairo_move_to(c, x, y + size * 0.35);
    cairo_curve_to(c, x + size * 0.4, y + size * 0.6, x + size * 0.9, y + size * 0.2, x + size, y - size * 0.1);
    cairo_curve_to(c, x + size * 0.75, y, x + size * 0.85, y - size * 0.35, x + size * 0.7, y - size * 0.6);
    cairo_curve_to(c, x + size * 0.55, y - size * 0.25, x + size * 0.3, y - size * 0.45, x, y - size * 0.2);
    cairo_close_path(c);
  };
  part(cr, outer, palette::kFlame, {size * 0.12, 2});
  fillPath(cr, ellipsePath(x + size * 0.35, y + size * 0.02, size * 0.2, size * 0.12),
           palette::kFireCore);
}

Surface brimstoneSprayer() {
  Surface s(kIconSize, kIconSize);
  cairo_t* cr = s.cr();
  // The hose goes first: the tank then hides its start at (22, 80), and the gun body and grip hide
  // its end at (48, 64).
  outlinedStroke(cr, [](cairo_t* c) {
    cairo_move_to(c, 22, 80);
    cairo_curve_to(c, 26, 92, 48, 86, 48, 64);
  }, 5, palette::kInk.mix(palette::kGunmetal.base, 0.5));
  part(cr, capsulePath({22, 30}, {22, 74}, 13), palette::kRed, {6, 2});
  part(cr, roundedRectPath(16, 12, 12, 9, 2), palette::kBrass, {2, 1}, kOutlineSmall);
  part(cr, roundedRectPath(10, 44, 24, 6, 1), palette::kBrass, {2, 1}, kOutlineSmall);
  part(cr, barPath({40, 60}, {70, 50}, 6.5), palette::kGunmetal, {3, 1.2});
  part(cr, barPath({50, 62}, {46, 76}, 4.2), palette::kWood, {2, 1});
  // The nozzle keeps the body's slope, 1 px up for 3 along, and ends at x 78, where the flame is
  // rooted.
  part(cr, barPath({69, 50.5}, {78, 47.5}, 4.5), palette::kBrass, {2, 1});
  flame(cr, 78, 46, 17);
  return s;
}

Surface frostLance() {
  Surface s(kIconSize, kIconSize);
  cairo_t* cr = s.cr();
  glow(cr, {72, 24}, 24, palette::kFrost.withAlpha(0.8));
  part(cr, barPath({14, 84}, {64, 34}, 4.5), palette::kGunmetal, {2.5, 1});
  for (double t : {0.35, 0.55, 0.75}) {
    // Places a band at fraction t along the shaft, which runs from (14, 84) by (50, -50). For t =
    // 0.35 the centre is (31.5, 66.5), and the band reaches 2.5 px each way in x and y along the
    // shaft. Moving the shaft means changing these numbers too.
    const Point c{14 + 50 * t, 84 - 50 * t};
    part(cr, barPath({c.x - 2.5, c.y + 2.5}, {c.x + 2.5, c.y - 2.5}, 7), palette::kBrass, {2, 1},
         kOutlineSmall);
  }
  part(cr, capsulePath({10, 88}, {22, 76}, 6), palette::kLeather, {2.5, 1});
  // The crystal: a long diamond with a lit and a shaded face.
  const std::vector<Point> crystal = {{60, 38}, {66, 18}, {86, 10}, {78, 30}};
  part(cr, polygonPath(crystal), palette::kIce, {4, 2});
  // The lit face is the half of the diamond above its long diagonal. It shares two edges with the
  // crystal and so tints the outline there, which is why the outline is stroked again afterwards.
  fillPath(cr, polygonPath({{60, 38}, {66, 18}, {86, 10}}), palette::kIce.light.withAlpha(0.6));
  strokeOutline(cr, polygonPath(crystal));
  part(cr, starPath(84, 12, 6, 2, 4), palette::kCloth, {1, 0.5}, kOutlineSmall);
  return s;
}

// --- Items -------------------------------------------------------------------

Surface medkit() {
  Surface s(kIconSize, kIconSize);
  cairo_t* cr = s.cr();
  outlinedStroke(cr, [](cairo_t* c) {
    cairo_move_to(c, 36, 30);
    cairo_curve_to(c, 36, 14, 60, 14, 60, 30);
  }, 5, palette::kLeather.base);
  part(cr, roundedRectPath(12, 28, 72, 56, 9), palette::kCloth, {7, 2.5});
  // The lid seam runs the full width of the case and paints over the inner part of the side
  // outlines; the next call strokes them again.
  fillPath(cr, roundedRectPath(12, 40, 72, 3, 0), palette::kCloth.shade);
  strokeOutline(cr, roundedRectPath(12, 28, 72, 56, 9));
  part(cr, roundedRectPath(42, 46, 12, 32, 2), palette::kRed, {3, 1}, kOutlineSmall);
  part(cr, roundedRectPath(32, 56, 32, 12, 2), palette::kRed, {3, 1}, kOutlineSmall);
  // The bars cross over x 42 to 54 and y 56 to 68. This flat patch sits 1.5 px inside that square
  // and covers the shading in its middle.
  fillPath(cr, roundedRectPath(43.5, 57.5, 9, 9, 0), palette::kRed.base);
  part(cr, roundedRectPath(44, 36, 8, 8, 2), palette::kBrass, {2, 1}, kOutlineSmall);
  return s;
}

Surface dynamite() {
  Surface s(kIconSize, kIconSize);
  cairo_t* cr = s.cr();
  const Point tops[] = {{30, 34}, {48, 30}, {66, 34}};
  // The foot of a stick is pushed out by a quarter of its distance from the centre line: the tops
  // at x 30, 48 and 66 give feet at 25.5, 48 and 70.5, so the bundle fans out downwards. The strap
  // comes after the sticks to tie them together.
  for (const Point& t : tops)
    part(cr, capsulePath({t.x, t.y + 4}, {t.x + (t.x - 48) * 0.25, t.y + 50}, 9), palette::kRed, {5, 2});
  part(cr, roundedRectPath(16, 56, 64, 10, 3), palette::kLeather, {3, 1.2});
  outlinedStroke(cr, [](cairo_t* c) {
    cairo_move_to(c, 48, 26);
    cairo_curve_to(c, 48, 14, 62, 18, 66, 10);
  }, 2.5, palette::kCloth.shade);
  glow(cr, {68, 9}, 10, palette::kFireCore);
  part(cr, starPath(68, 9, 7, 3, 6), palette::kFlame, {1.5, 0.8}, kOutlineSmall);
  return s;
}

Surface frostFlask() {
  Surface s(kIconSize, kIconSize);
  cairo_t* cr = s.cr();
  glow(cr, {48, 62}, 36, palette::kFrost.withAlpha(0.5));
  // One path serves for the glass, the clip, the gloss and the outline, so these agree on the
  // flask's shape when it is edited.
  const PathFn bulb = [](cairo_t* c) {
    cairo_new_sub_path(c);
    cairo_move_to(c, 40, 22);
    cairo_line_to(c, 56, 22);
    cairo_line_to(c, 56, 38);
    cairo_curve_to(c, 90, 46, 82, 88, 48, 88);
    cairo_curve_to(c, 14, 88, 6, 46, 40, 38);
    cairo_close_path(c);
  };
  fillPath(cr, bulb, palette::kCloth.base.withAlpha(0.35));
  // The liquid fills the bulb below its middle.
  cairo_save(cr);
  // cairo_clip uses whatever path is current, and cairo_save does not set the path aside, so any
  // leftover path has to be dropped before the bulb is added.
  cairo_new_path(cr);
  bulb(cr);
  cairo_clip(cr);
  // The liquid is a plain rectangle wider than the flask, and the clip trims it to the glass. Its
  // top, y 54, is also the centre of the pale ellipse that forms the surface, so the two must move
  // together.
  fillShaded(cr, roundedRectPath(0, 54, 96, 40, 0), palette::kIce, {0, 0});
  fillPath(cr, ellipsePath(48, 54, 40, 4), palette::kIce.light);
  fillShaded(cr, circlePath(60, 74, 4), palette::kIce, {1.5, 1});
  fillShaded(cr, circlePath(38, 66, 2.5), palette::kIce, {1, 0.5});
  // The clip has to go before the outline is stroked: a stroke straddles its path, so the outer
  // half would be lost.
  cairo_restore(cr);
  gloss(cr, bulb, 24, 44, 16, 30, 0.55);
  strokeOutline(cr, bulb);
  part(cr, roundedRectPath(37, 10, 22, 15, 4), palette::kWood, {3, 1.2});
  return s;
}

// --- Equipment ---------------------------------------------------------------

Surface leatherDuster() {
  Surface s(kIconSize, kIconSize);
  cairo_t* cr = s.cr();
  // Sleeves behind the body.
  part(cr, polygonPath({{28, 20}, {16, 30}, {8, 74}, {20, 76}, {28, 44}}), palette::kLeather, {4, 1.5});
  // The right sleeve is the left one mirrored by x to 96 - x, so 8 becomes 88. The shading offset
  // is not mirrored, which keeps the light on the same side of both; the lapels below work the
  // same way.
  part(cr, polygonPath({{68, 20}, {80, 30}, {88, 74}, {76, 76}, {68, 44}}), palette::kLeather, {4, 1.5});
  part(cr, polygonPath({{30, 14}, {66, 14}, {74, 90}, {22, 90}}), palette::kLeather, {6, 2});
  fillPath(cr, polygonPath({{47, 40}, {49, 40}, {50, 90}, {46, 90}}), palette::kLeather.shade);
  // Lapels folding down to the first button.
  part(cr, polygonPath({{34, 14}, {48, 44}, {40, 44}, {28, 22}}), palette::kLeather, {2, 1.5});
  part(cr, polygonPath({{62, 14}, {48, 44}, {56, 44}, {68, 22}}), palette::kLeather, {2, 1.5});
  part(cr, polygonPath({{38, 10}, {58, 10}, {62, 16}, {48, 28}, {34, 16}}), palette::kDarkWood, {2, 1});
  for (double y : {50.0, 62.0, 74.0})
    part(cr, circlePath(52, y, 2.8), palette::kBrass, {1, 0.5}, kOutlineSmall);
  return s;
}

Surface hawkeyeGoggles() {
  Surface s(kIconSize, kIconSize);
  cairo_t* cr = s.cr();
  part(cr, roundedRectPath(4, 42, 88, 14, 6), palette::kLeather, {4, 1.5});
  part(cr, barPath({40, 48}, {56, 48}, 4), palette::kBrass, {2, 1});
  for (double cx : {28.0, 68.0}) {
    part(cr, circlePath(cx, 48, 20), palette::kBrass, {5, 2});
    const PathFn lens = circlePath(cx, 48, 13);
    // The gradient's centre is 4 px up and left of the lens's own, so the bright spot sits
    // off-centre, near the gloss.
    fillRadial(cr, lens, {cx - 4, 44}, 1, 14,
               {{0, palette::kFrost}, {0.7, palette::kBlue.base}, {1, palette::kBlue.shade}});
    gloss(cr, lens, cx - 10, 37, 12, 8, 0.7);
    strokeOutline(cr, lens, kOutlineSmall);
  }
  return s;
}

// --- Buff badges (48 x 48) ------------------------------------------------------

using Symbol = std::function<void(cairo_t*)>;

// The symbol is called once, after the disc, and paints in badge coordinates. Nothing clips it, so
// it has to keep within the disc's 21.5 px radius by itself. An empty function here would throw
// std::bad_function_call.
Surface badge(const Tone& tone, const Symbol& symbol) {
  Surface s(kBadgeSize, kBadgeSize);
  cairo_t* cr = s.cr();
  part(cr, circlePath(24, 24, 21.5), tone, {4, 1.5}, kOutlineSmall);
  symbol(cr);
  return s;
}

// The cross reaches r from its centre and its arms are 2r/3 thick: r = 6 gives 12 px across with 4
// px arms. It is one twelve-point polygon, not two bars, so the outline follows the edge and no
// line crosses the middle.
void plus(cairo_t* cr, double cx, double cy, double r) {
  part(cr, polygonPath({{cx - r / 3, cy - r}, {cx + r / 3, cy - r}, {cx + r / 3, cy - r / 3},
                        {cx + r, cy - r / 3}, {cx + r, cy + r / 3}, {cx + r / 3, cy + r / 3},
                        {cx + r / 3, cy + r}, {cx - r / 3, cy + r}, {cx - r / 3, cy + r / 3},
                        {cx - r, cy + r / 3}, {cx - r, cy - r / 3}, {cx - r / 3, cy - r / 3}}),
       palette::kCloth, {1.5, 0.8}, kOutlineSmall);
}

void bolt(cairo_t* cr, double dx, double scale) {
  std::vector<Point> p = {{27, 8}, {14, 27}, {23, 27}, {19, 41}, {34, 19}, {25, 19}, {29, 8}};
  // Scales about the badge centre and then shifts sideways, so dx is in unscaled pixels. With
  // scale 0.9 and dx -3, the point (34, 19) moves to (30, 19.5), which makes room for the small
  // plus of badge 9.
  for (Point& q : p) q = {24 + (q.x - 24) * scale + dx, 24 + (q.y - 24) * scale};
  part(cr, polygonPath(p), palette::kCloth, {1.5, 0.8}, kOutlineSmall);
}

// Both halves start or end at the lower tip, 0.55 of size below cy, and at the notch, 0.3 above
// it. The curves do not reach their control points, so the heart comes out only slightly wider
// than size: about 23.5 px for 22.
void heart(cairo_t* cr, double cx, double cy, double size) {
  part(cr,
       [=](cairo_t* c) {
         cairo_new_sub_path(c);
         cairo_move_to(c, cx, cy + size * 0.55);
         cairo_curve_to(c, cx - size * 0.9, cy - size * 0.05, cx - size * 0.5, cy - size * 0.75, cx, cy - size * 0.3);
         cairo_curve_to(c, cx + size * 0.5, cy - size * 0.75, cx + size * 0.9, cy - size * 0.05, cx, cy + size * 0.55);
         cairo_close_path(c);
       },
       palette::kCloth, {1.5, 0.8}, kOutlineSmall);
}

void snowflake(cairo_t* cr) {
  for (int i = 0; i < 6; ++i) {
    // Angles here count clockwise from straight up, hence sine for x and minus cosine for y. Arm 0
    // has its tip at (24, 9) and its fork at (24, 15).
    const double a = i * kPi / 3;
    const Point tip{24 + 15 * std::sin(a), 24 - 15 * std::cos(a)};
    const Point mid{24 + 9 * std::sin(a), 24 - 9 * std::cos(a)};
    outlinedStroke(cr, [=](cairo_t* c) {
      cairo_move_to(c, 24, 24);
      cairo_line_to(c, tip.x, tip.y);
      // The two twigs are one line bent at the fork, 5 px each way and 0.9 radians off the arm, so
      // they point outwards. For arm 0 they end near (20, 12) and (28, 12).
      cairo_move_to(c, mid.x + 5 * std::sin(a - 0.9), mid.y - 5 * std::cos(a - 0.9));
      cairo_line_to(c, mid.x, mid.y);
      cairo_line_to(c, mid.x + 5 * std::sin(a + 0.9), mid.y - 5 * std::cos(a + 0.9));
    }, 2.2, palette::kCloth.base);
  }
}

void addBuffBadges(AssetSet& assets) {
  // The position in this table is the buff type: it also selects the tone below and becomes the
  // file name. A new type needs an entry in both tables and larger counts; a missing symbol would
  // be an empty function, which throws when badge calls it.
  const Symbol symbols[10] = {
      // 0: any effect.
      [](cairo_t* cr) { part(cr, starPath(24, 25, 14, 6, 5), palette::kCloth, {2, 1}, kOutlineSmall); },
      // 1: slowed: chevrons falling.
      [](cairo_t* cr) {
        for (double y : {12.0, 23.0})
          part(cr, polygonPath({{12, y}, {24, y + 9}, {36, y}, {36, y + 6}, {24, y + 15}, {12, y + 6}}),
               palette::kCloth, {1.5, 0.8}, kOutlineSmall);
      },
      // 2: frozen.
      [](cairo_t* cr) { snowflake(cr); },
      // 3: attack: a cartridge.
      [](cairo_t* cr) {
        // The case is drawn first and the bullet's base, at y 25, overlaps its top edge at 24, so
        // no gap shows between them.
        part(cr, roundedRectPath(18, 24, 12, 16, 1.5), palette::kBrass, {2, 1}, kOutlineSmall);
        part(cr,
             [](cairo_t* c) {
               cairo_new_sub_path(c);
               cairo_move_to(c, 18, 25);
               cairo_curve_to(c, 18, 14, 22, 8, 24, 7);
               cairo_curve_to(c, 26, 8, 30, 14, 30, 25);
               cairo_close_path(c);
             },
             palette::kCloth, {2, 1}, kOutlineSmall);
      },
      // 4: defence: a shield.
      [](cairo_t* cr) {
        part(cr,
             [](cairo_t* c) {
               cairo_new_sub_path(c);
               cairo_move_to(c, 24, 8);
               cairo_curve_to(c, 30, 11, 34, 11, 37, 11);
               cairo_curve_to(c, 37, 26, 33, 35, 24, 40);
               cairo_curve_to(c, 15, 35, 11, 26, 11, 11);
               cairo_curve_to(c, 14, 11, 18, 11, 24, 8);
               cairo_close_path(c);
             },
             palette::kCloth, {3, 1}, kOutlineSmall);
      },
      // 5: heal.
      [](cairo_t* cr) { plus(cr, 24, 24, 13); },
      // 6: power.
      [](cairo_t* cr) { bolt(cr, 0, 1.0); },
      // 7: heal over time: a cross inside a turning ring.
      [](cairo_t* cr) {
        // Cairo's angles grow clockwise on screen, so this sweeps from -54 to 252 degrees and
        // leaves a 54 degree gap at the top. The arrowhead sits over the arc's starting end, near
        // (33, 12).
        outlinedStroke(cr, [](cairo_t* c) { cairo_arc(c, 24, 24, 15, -kPi * 0.3, kPi * 1.4); }, 2.5,
                       palette::kCloth.base);
        part(cr, polygonPath({{35, 8}, {40, 17}, {30, 17}}), palette::kCloth, {1, 0.5}, kOutlineSmall);
        plus(cr, 24, 24, 8);
      },
      // 8: more hit points.
      [](cairo_t* cr) {
        // The heart is set left of and below the badge centre to leave the upper right for the
        // plus, which is drawn second and stays whole where they meet.
        heart(cr, 21, 26, 22);
        plus(cr, 35, 13, 6);
      },
      // 9: more power.
      [](cairo_t* cr) {
        bolt(cr, -3, 0.9);
        plus(cr, 35, 13, 6);
      },
  };
  // Some tones repeat, such as green for 5 and 7 or amber for 6 and 9, so for those pairs only the
  // symbol tells the badges apart.
  const Tone tones[10] = {palette::kGrey, palette::kBlue,  palette::kIce,   palette::kRed,
                          palette::kSteel, palette::kGreen, palette::kAmber, palette::kGreen,
                          palette::kRed,   palette::kAmber};
  for (int type = 0; type < 10; ++type)
    assets.addFrame(kMainSheet, "icon/buff/" + std::to_string(type) + ".png",
                    badge(tones[type], symbols[type]));
}

}  // namespace

// The pictures are drawn inside the callbacks, not while registering. The frame names are plain
// strings, so renaming one here also means changing whatever looks it up.
void registerIconRecipes(Registry& registry) {
  registry.add("icons.frame", [](AssetSet& a) { a.addFrame(kMainSheet, "icon/frame.png", slotFrame()); });
  registry.add("icons.weapons", [](AssetSet& a) {
    a.addFrame(kMainSheet, "icon/weapon/trail_rifle.png", trailRifle());
    a.addFrame(kMainSheet, "icon/weapon/prairie_mortar.png", prairieMortar());
    a.addFrame(kMainSheet, "icon/weapon/brimstone_sprayer.png", brimstoneSprayer());
    a.addFrame(kMainSheet, "icon/weapon/six_shooter.png", sixShooter());
    a.addFrame(kMainSheet, "icon/weapon/scattergun.png", scattergun());
    a.addFrame(kMainSheet, "icon/weapon/frost_lance.png", frostLance());
  });
  registry.add("icons.items", [](AssetSet& a) {
    a.addFrame(kMainSheet, "icon/item/medkit.png", medkit());
    a.addFrame(kMainSheet, "icon/item/dynamite.png", dynamite());
    a.addFrame(kMainSheet, "icon/item/frost_flask.png", frostFlask());
  });
  registry.add("icons.equipment", [](AssetSet& a) {
    a.addFrame(kMainSheet, "icon/equip/leather_duster.png", leatherDuster());
    a.addFrame(kMainSheet, "icon/equip/hawkeye_goggles.png", hawkeyeGoggles());
  });
  // addBuffBadges already takes an AssetSet&, so it is passed as it is, without a lambda.
  registry.add("icons.buffs", addBuffBadges);
}

}  // namespace assetgen

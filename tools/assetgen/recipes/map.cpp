// World-map recipes: the stage markers in their three looks (plain pictures
// the map objects name), the golden ring's frames for the "quan_1" armature,
// and the map screen's kit (top bar, read-out wells, symbols, the trail line
// between stages and the stage dialog's two notices).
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

// The map screen's layouts load this sheet; the ring armature has its own.
constexpr const char* kMapKitSheet = "ui/map_ui/map_kit";
constexpr const char* kRingSheet = "ui/map_ui/quan_1";

// --- Stage markers -----------------------------------------------------------
//
// 64 x 64 wagon-wheel badges. The wheel's centre is the picture's centre, so
// the ring armature, centred on the marker, circles the rim.
constexpr int kMarkerSize = 64;
constexpr double kWheelX = 32;
constexpr double kWheelY = 31;
constexpr double kRimOuter = 24;
constexpr double kRimInner = 18;

enum class MarkerLook { Open, Won, Locked };

// A rim, spokes and a hub; `field` fills the wheel behind the spokes.
void wagonWheel(cairo_t* cr, const Tone& rim, const Tone& spokes, const Tone& hub, const Tone& field) {
  part(cr, circlePath(kWheelX, kWheelY, kRimInner + 1), field, {-4, 0});
  for (int i = 0; i < 8; ++i) {
    const double a = i * kPi / 4 + kPi / 8;
    const Point in{kWheelX + 5 * std::cos(a), kWheelY + 5 * std::sin(a)};
    const Point out{kWheelX + (kRimInner + 1) * std::cos(a), kWheelY + (kRimInner + 1) * std::sin(a)};
    part(cr, barPath(in, out, 1.8), spokes, {1, 0.6}, kOutlineSmall);
  }
  part(cr, ringPath(kWheelX, kWheelY, kRimOuter, kRimInner), rim, {2.5, 1.2});
  // Iron tyre bolts: little studs round the rim read as a wagon wheel at any size.
  for (int i = 0; i < 8; ++i) {
    const double a = i * kPi / 4;
    const double r = (kRimOuter + kRimInner) / 2;
    fillPath(cr, circlePath(kWheelX + r * std::cos(a), kWheelY + r * std::sin(a), 1.3),
             rim.shade.mix(palette::kOutline, 0.4));
  }
  part(cr, circlePath(kWheelX, kWheelY, 7), hub, {2, 1}, kOutlineSmall);
}

// A padlock centred at (cx, cy), `size` across the body.
void padlock(cairo_t* cr, double cx, double cy, double size, const Tone& body, double outline) {
  const double w = size, h = size * 0.8;
  const double shackleR = size * 0.3;
  const double bar = std::max(2.0, size * 0.1);
  // The shackle: an arch standing on the body.
  const PathFn shackle = [=](cairo_t* c) {
    cairo_new_sub_path(c);
    cairo_arc(c, cx, cy - h * 0.5, shackleR + bar, kPi, 0);
    cairo_line_to(c, cx + shackleR + bar, cy - h * 0.3);
    cairo_line_to(c, cx + shackleR - bar, cy - h * 0.3);
    cairo_arc_negative(c, cx, cy - h * 0.5, shackleR - bar, 0, kPi);
    cairo_line_to(c, cx - shackleR + bar, cy - h * 0.3);
    cairo_line_to(c, cx - shackleR - bar, cy - h * 0.3);
    cairo_close_path(c);
  };
  part(cr, shackle, palette::kGunmetal, {bar * 0.6, 0.8}, outline);
  part(cr, roundedRectPath(cx - w / 2, cy - h * 0.45, w, h, size * 0.14), body, {size * 0.12, 1.2}, outline);
  // The keyhole: a well in the brass.
  const Tone well{palette::kInk, palette::kInk, palette::kOutline};
  fillShaded(cr, circlePath(cx, cy - h * 0.05, size * 0.1), well, {0, 0});
  fillShaded(cr, polygonPath({{cx - size * 0.06, cy}, {cx + size * 0.06, cy}, {cx + size * 0.08, cy + h * 0.28},
                              {cx - size * 0.08, cy + h * 0.28}}),
             well, {0, 0});
}

// A five-point star, the mark of a won stage.
void wonStar(cairo_t* cr, double cx, double cy, double r) {
  part(cr, starPath(cx, cy, r, r * 0.45, 5), Tone{palette::kCream, palette::kBrass.light, palette::kWhite},
       {r * 0.2, 1}, kOutlineSmall);
}

Surface marker(MarkerLook look) {
  Surface s(kMarkerSize, kMarkerSize);
  cairo_t* cr = s.cr();
  // The badge's shadow on the ground, so it stands off the map.
  fillPath(cr, ellipsePath(kWheelX + 3, kWheelY + kRimOuter + 2, 20, 5), palette::kOutline.withAlpha(0.35));
  switch (look) {
    case MarkerLook::Open:
      // An open stage: a sturdy wooden wheel round a red field of danger.
      wagonWheel(cr, palette::kWood, palette::kDarkWood, palette::kBrass, palette::kRed);
      break;
    case MarkerLook::Won:
      // Won (and the pressed look): gilded, green field, a star on the hub.
      glow(cr, {kWheelX, kWheelY}, 32, palette::kGlow.withAlpha(0.55));
      wagonWheel(cr, palette::kBrass, palette::kWood, palette::kBrass, palette::kGreen);
      wonStar(cr, kWheelX, kWheelY, 10);
      break;
    case MarkerLook::Locked: {
      // Locked: greyed and dimmed, with a padlock hung over the hub.
      const Tone dull{palette::kGrey.shade, palette::kGrey.shade.mix(palette::kOutline, 0.3), palette::kGrey.base};
      wagonWheel(cr, palette::kGrey, dull, palette::kGrey, dull);
      padlock(cr, kWheelX, kWheelY + 4, 20, palette::kSteel, kOutlineSmall);
      break;
    }
  }
  return s;
}

// The game's icon for the desktop: the won stage's gilded wheel, drawn afresh
// at each size the icon theme asks for (not scaled from the 64 x 64 marker).
Surface appIcon(int size) {
  Surface s(size, size);
  cairo_t* cr = s.cr();
  const double k = size / static_cast<double>(kMarkerSize);
  cairo_scale(cr, k, k);
  glow(cr, {kWheelX, kWheelY}, 32, palette::kGlow.withAlpha(0.55));
  wagonWheel(cr, palette::kBrass, palette::kWood, palette::kBrass, palette::kRed);
  return s;
}

// --- The ring "quan_1" ---------------------------------------------------------
//
// 96 x 96 frames centred on the armature's origin; the armature pulses the
// ring, breathes the glow and turns two sparks round it.
constexpr int kRingFrame = 96;
constexpr double kRingRadius = 42;

Surface ringBand() {
  Surface s(kRingFrame, kRingFrame);
  cairo_t* cr = s.cr();
  constexpr double c = kRingFrame / 2.0;
  part(cr, ringPath(c, c, kRingRadius + 3.5, kRingRadius - 3.5), palette::kBrass, {2.5, 1.2}, kOutlineSmall);
  // Four studs on the band, so the turn and the pulse read at a glance.
  for (int i = 0; i < 4; ++i) {
    const double a = i * kPi / 2 - kPi / 4;
    const double x = c + kRingRadius * std::cos(a), y = c + kRingRadius * std::sin(a);
    part(cr, polygonPath({{x, y - 6}, {x + 6, y}, {x, y + 6}, {x - 6, y}}),
         Tone{palette::kGlow, palette::kBrass.base, palette::kWhite}, {2, 1}, kOutlineSmall);
  }
  return s;
}

// A halo just outside the band; the band hides its inner half, so it never
// dims the marker inside the ring.
Surface ringGlow() {
  Surface s(kRingFrame, kRingFrame);
  cairo_t* cr = s.cr();
  constexpr double c = kRingFrame / 2.0;
  fillRadial(cr, circlePath(c, c, c), {c, c}, 0, c,
             {{0.78, palette::kGlow.withAlpha(0)},
              {0.88, palette::kGlow.withAlpha(0.75)},
              {0.95, palette::kGlow.withAlpha(0.35)},
              {1, palette::kGlow.withAlpha(0)}});
  return s;
}

// 16 x 16; the armature hangs two on the band, so the whole stays 96 across.
Surface spark() {
  Surface s(16, 16);
  cairo_t* cr = s.cr();
  glow(cr, {8, 8}, 8, palette::kGlow.withAlpha(0.8));
  fillPath(cr, starPath(8, 8, 7.5, 1.8, 4), palette::kCream);
  return s;
}

// --- Map screen kit ------------------------------------------------------------

// 240 x 72, cap insets 40 left and right: a dark-wood beam with two planks,
// nailed at the ends. The middle is flat along x, so it stretches cleanly.
Surface topBar() {
  Surface s(240, 72);
  cairo_t* cr = s.cr();
  const PathFn beam = roundedRectPath(2, 2, 236, 64, 12);
  fillPath(cr, beam, palette::kDarkWood.base);
  cairo_save(cr);
  cairo_new_path(cr);
  beam(cr);
  cairo_clip(cr);
  fillPath(cr, roundedRectPath(0, 0, 240, 6, 0), palette::kDarkWood.light);
  fillPath(cr, roundedRectPath(0, 60, 240, 8, 0), palette::kDarkWood.shade);
  cairo_restore(cr);
  strokeOutline(cr, beam);
  for (double y : {10.0, 35.0}) {
    const PathFn plank = roundedRectPath(10, y, 220, 22, 5);
    part(cr, plank, palette::kWood, {4, 1.5}, kOutlineSmall);
    setColor(cr, palette::kWood.shade);
    cairo_set_line_width(cr, 1.5);
    cairo_move_to(cr, 40, y + 12);
    cairo_line_to(cr, 200, y + 12);
    cairo_stroke(cr);
  }
  for (double x : {20.0, 220.0})
    for (double y : {21.0, 46.0}) part(cr, circlePath(x, y, 3.5), palette::kBrass, {1.5, 0.8}, kOutlineSmall);
  // A shadow cast on the map below the beam.
  fillPath(cr, roundedRectPath(6, 66, 228, 6, 3), palette::kOutline.withAlpha(0.3));
  return s;
}

// 160 x 44, cap insets 24 left and right: the dark well a number sits in.
Surface counterWell() {
  Surface s(160, 44);
  cairo_t* cr = s.cr();
  const PathFn well = roundedRectPath(1.5, 1.5, 157, 41, 18);
  part(cr, well, palette::kDarkWood, {-3, 1.5}, kOutlineSmall);
  const PathFn inner = roundedRectPath(7, 7, 146, 30, 13);
  fillLinear(cr, inner, {0, 7}, {0, 37},
             {{0, palette::kInk}, {1, palette::kDarkWood.shade.mix(palette::kInk, 0.5)}});
  fillPath(cr, roundedRectPath(20, 31, 120, 3, 1.5), palette::kWhite.withAlpha(0.08));
  return s;
}

Surface coinSymbol() {
  Surface s(44, 44);
  cairo_t* cr = s.cr();
  part(cr, circlePath(22, 22, 18), palette::kBrass, {4, 1.5}, kOutlineSmall);
  part(cr, circlePath(22, 22, 12), palette::kBrass, {-3, 1}, kOutlineSmall);
  fillPath(cr, starPath(22, 22, 7, 3, 5), palette::kBrass.light);
  return s;
}

// The horses' stamina: a horseshoe, open end down, nail holes along it.
void horseshoe(cairo_t* cr, double cx, double cy, double r, const Tone& tone) {
  const double band = r * 0.36;
  const PathFn shoe = [=](cairo_t* c) {
    cairo_new_sub_path(c);
    cairo_arc(c, cx, cy, r, kPi * 0.8, kPi * 2.2);
    cairo_line_to(c, cx + (r - band) * std::cos(kPi * 2.2), cy + (r - band) * std::sin(kPi * 2.2));
    cairo_arc_negative(c, cx, cy, r - band, kPi * 2.2, kPi * 0.8);
    cairo_close_path(c);
  };
  part(cr, shoe, tone, {r * 0.15, 1.2}, kOutlineSmall);
  for (int i = 0; i < 5; ++i) {
    const double a = kPi * (0.95 + i * 0.275);
    fillPath(cr, circlePath(cx + (r - band / 2) * std::cos(a), cy + (r - band / 2) * std::sin(a), band * 0.16),
             palette::kOutline);
  }
}

Surface energySymbol() {
  Surface s(44, 44);
  horseshoe(s.cr(), 22, 22, 17, palette::kSteel);
  return s;
}

// Button symbols: 48 x 48, cream like the title's, for the ui_common buttons.
constexpr int kSymbol = 48;
constexpr Tone kSymbolTone = palette::kCloth;

Surface upgradeSymbol() {
  Surface s(kSymbol, kSymbol);
  cairo_t* cr = s.cr();
  part(cr, polygonPath({{24, 4}, {42, 22}, {31, 22}, {31, 36}, {17, 36}, {17, 22}, {6, 22}}), kSymbolTone,
       {3, 1.5}, kOutlineSmall);
  part(cr, roundedRectPath(10, 38, 28, 6, 2.5), kSymbolTone, {1.5, 1}, kOutlineSmall);
  return s;
}

// Back to the title: an arrow curling round to the left.
Surface backSymbol() {
  Surface s(kSymbol, kSymbol);
  cairo_t* cr = s.cr();
  const PathFn hook = [](cairo_t* c) {
    cairo_new_sub_path(c);
    cairo_move_to(c, 18, 14);
    cairo_line_to(c, 30, 14);
    cairo_arc(c, 30, 27, 13, -kPi / 2, kPi / 2);
    cairo_line_to(c, 14, 40);
    cairo_line_to(c, 14, 32);
    cairo_line_to(c, 30, 32);
    cairo_arc_negative(c, 30, 27, 5, kPi / 2, -kPi / 2);
    cairo_line_to(c, 18, 22);
    cairo_close_path(c);
  };
  part(cr, hook, kSymbolTone, {3, 1.5}, kOutlineSmall);
  part(cr, polygonPath({{4, 18}, {20, 4}, {20, 32}}), kSymbolTone, {2, 1.2}, kOutlineSmall);
  return s;
}

// The shop: a tied money sack with a coin in front.
Surface shopSymbol() {
  Surface s(kSymbol, kSymbol);
  cairo_t* cr = s.cr();
  part(cr,
       [](cairo_t* c) {
         cairo_new_sub_path(c);
         cairo_move_to(c, 18, 14);
         cairo_curve_to(c, 4, 22, 4, 44, 22, 44);
         cairo_line_to(c, 28, 44);
         cairo_curve_to(c, 44, 44, 44, 22, 30, 14);
         cairo_close_path(c);
       },
       kSymbolTone, {4, 1.5}, kOutlineSmall);
  part(cr, polygonPath({{15, 5}, {33, 5}, {29, 14}, {19, 14}}), kSymbolTone, {2, 1}, kOutlineSmall);
  part(cr, roundedRectPath(16, 12, 16, 4, 2), palette::kLeather, {1, 0.5}, kOutlineSmall);
  part(cr, circlePath(31, 34, 8), palette::kBrass, {2, 1}, kOutlineSmall);
  return s;
}

Surface plusSymbol() {
  Surface s(kSymbol, kSymbol);
  part(s.cr(),
       polygonPath({{19, 6}, {29, 6}, {29, 19}, {42, 19}, {42, 29}, {29, 29}, {29, 42}, {19, 42}, {19, 29}, {6, 29},
                    {6, 19}, {19, 19}}),
       kSymbolTone, {3, 1.5}, kOutlineSmall);
  return s;
}

// Free money: a gift box with a ribbon.
Surface freeSymbol() {
  Surface s(kSymbol, kSymbol);
  cairo_t* cr = s.cr();
  for (double side : {-1.0, 1.0})
    part(cr, ellipsePath(24 + side * 7, 11, 7, 4.5), palette::kRed, {1.5, 0.8}, kOutlineSmall);
  part(cr, roundedRectPath(8, 20, 32, 22, 3), kSymbolTone, {4, 1.5}, kOutlineSmall);
  part(cr, roundedRectPath(5, 14, 38, 9, 3), kSymbolTone, {2, 1}, kOutlineSmall);
  part(cr, roundedRectPath(20.5, 14, 7, 28, 1), palette::kRed, {1.5, 0.8}, kOutlineSmall);
  return s;
}

// 12 x 4: the trail line between stages, stretched along its length and
// squeezed to 2 px; one flat colour so any size looks the same.
Surface trailLine() {
  Surface s(12, 4);
  setColor(s.cr(), palette::kMesaNear.mix(palette::kOutline, 0.3));
  cairo_paint(s.cr());
  return s;
}

// The stage dialog's notices: a locked stage and not enough energy.
Surface lockedNotice() {
  Surface s(64, 64);
  padlock(s.cr(), 32, 36, 34, palette::kBrass, kOutline);
  return s;
}

Surface noEnergyNotice() {
  Surface s(64, 64);
  cairo_t* cr = s.cr();
  horseshoe(cr, 32, 32, 24, palette::kGrey);
  part(cr, capsulePath({12, 52}, {52, 12}, 4), palette::kRed, {2, 1}, kOutline);
  return s;
}

}  // namespace

void registerMapRecipes(Registry& registry) {
  registry.add("map.markers", [](AssetSet& a) {
    a.addPicture("map/marker_normal.png", marker(MarkerLook::Open));
    a.addPicture("map/marker_selected.png", marker(MarkerLook::Won));
    a.addPicture("map/marker_disabled.png", marker(MarkerLook::Locked));
  });
  registry.add("app.icons", [](AssetSet& a) {
    for (const int size : {48, 64, 128, 256}) a.addPicture("icons/app_" + std::to_string(size) + ".png", appIcon(size));
  });
  registry.add("map.ring", [](AssetSet& a) {
    a.addFrame(kRingSheet, "quan_1/ring.png", ringBand());
    a.addFrame(kRingSheet, "quan_1/glow.png", ringGlow());
    a.addFrame(kRingSheet, "quan_1/spark.png", spark());
  });
  registry.add("map.kit", [](AssetSet& a) {
    a.addFrame(kMapKitSheet, "map_ui/top_bar.png", topBar());
    a.addFrame(kMapKitSheet, "map_ui/counter.png", counterWell());
    a.addFrame(kMapKitSheet, "map_ui/coin.png", coinSymbol());
    a.addFrame(kMapKitSheet, "map_ui/energy.png", energySymbol());
    a.addFrame(kMapKitSheet, "map_ui/upgrade.png", upgradeSymbol());
    a.addFrame(kMapKitSheet, "map_ui/back.png", backSymbol());
    a.addFrame(kMapKitSheet, "map_ui/shop.png", shopSymbol());
    a.addFrame(kMapKitSheet, "map_ui/plus.png", plusSymbol());
    a.addFrame(kMapKitSheet, "map_ui/free.png", freeSymbol());
    a.addFrame(kMapKitSheet, "map_ui/path.png", trailLine());
    a.addFrame(kMapKitSheet, "map_ui/locked.png", lockedNotice());
    a.addFrame(kMapKitSheet, "map_ui/no_energy.png", noEnergyNotice());
  });
}

}  // namespace assetgen

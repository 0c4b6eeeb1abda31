// Title-screen kit: the symbols on the title's small buttons (settings,
// information, rating, more games), the dialogs' close cross and warning
// sign, and the glow that marks the chosen side of the sound switch.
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
// One sheet for the title screen and its dialogs, loaded by their layouts.
constexpr const char* kTitleSheet = "ui/start_ui/title_kit";
// Button symbols: 48 x 48, cream on the coloured face, as on the buff badges.
constexpr int kSymbol = 48;
constexpr Tone kSymbolTone = palette::kCloth;

Surface gear() {
  Surface s(kSymbol, kSymbol);
  cairo_t* cr = s.cr();
  constexpr double c = kSymbol / 2.0;
  constexpr int teeth = 8;
  std::vector<Point> points;
  // Each tooth: a flat top between two flanks; the valleys lie between teeth.
  for (int i = 0; i < teeth; ++i) {
    const double mid = i * 2 * kPi / teeth;
    for (const auto& [offset, radius] :
         {std::pair{-0.30, 15.5}, std::pair{-0.17, 20.0}, std::pair{0.17, 20.0}, std::pair{0.30, 15.5}}) {
      const double a = mid + offset;
      points.push_back({c + radius * std::cos(a), c + radius * std::sin(a)});
    }
  }
  part(cr, polygonPath(points), kSymbolTone, {3, 1.5}, kOutlineSmall);
  // The axle hole reads as a well in the wheel.
  part(cr, circlePath(c, c, 6), Tone{palette::kInk, palette::kInk, palette::kOutline}, {0, 0}, kOutlineSmall);
  return s;
}

// The information mark, drawn as a dot over a stem: a symbol, not a letter.
Surface info() {
  Surface s(kSymbol, kSymbol);
  cairo_t* cr = s.cr();
  part(cr, circlePath(24, 11, 5.5), kSymbolTone, {2, 1}, kOutlineSmall);
  part(cr, roundedRectPath(19, 20, 10, 22, 3), kSymbolTone, {3, 1.5}, kOutlineSmall);
  part(cr, roundedRectPath(15, 20, 10, 5, 2), kSymbolTone, {1.5, 1}, kOutlineSmall);
  part(cr, roundedRectPath(15, 38, 18, 6, 2.5), kSymbolTone, {1.5, 1}, kOutlineSmall);
  return s;
}

Surface star() {
  Surface s(kSymbol, kSymbol);
  cairo_t* cr = s.cr();
  part(cr, starPath(24, 25.5, 21, 9, 5), Tone{palette::kCream, palette::kBrass.light, palette::kWhite}, {4, 1.5},
       kOutlineSmall);
  return s;
}

// More games: four tiles, like a shelf of boxes.
Surface moreGames() {
  Surface s(kSymbol, kSymbol);
  cairo_t* cr = s.cr();
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 2; ++col) {
      part(cr, roundedRectPath(6 + col * 19, 6 + row * 19, 16, 16, 4), kSymbolTone, {3, 1.5}, kOutlineSmall);
    }
  }
  return s;
}

// A plus sign of half-width w and reach l around (cx, cy), turned 45 degrees.
PathFn crossPath(double cx, double cy, double w, double l) {
  const std::vector<Point> plus{{-w, -l}, {w, -l}, {w, -w}, {l, -w}, {l, w},   {w, w},
                                {w, l},   {-w, l}, {-w, w}, {-l, w}, {-l, -w}, {-w, -w}};
  std::vector<Point> turned;
  const double k = std::sqrt(0.5);
  for (const Point& p : plus) turned.push_back({cx + (p.x - p.y) * k, cy + (p.x + p.y) * k});
  return polygonPath(turned);
}

Surface closeCross() {
  Surface s(40, 40);
  part(s.cr(), crossPath(20, 20, 5, 16), kSymbolTone, {3, 1.5}, kOutlineSmall);
  return s;
}

// The reset dialog's warning: an amber sign with a dark exclamation mark.
Surface warning() {
  Surface s(72, 72);
  cairo_t* cr = s.cr();
  const PathFn sign = [](cairo_t* c) {
    // A triangle grown by r all round: an arc about each inner corner, from
    // the outward normal of the edge coming in to that of the edge going out.
    const Point corners[3] = {{36, 15}, {59, 56}, {13, 56}};
    constexpr double r = 7;
    cairo_new_sub_path(c);
    for (int i = 0; i < 3; ++i) {
      const Point& p = corners[i];
      const Point& prev = corners[(i + 2) % 3];
      const Point& next = corners[(i + 1) % 3];
      const double in = std::atan2(p.y - prev.y, p.x - prev.x);
      const double out = std::atan2(next.y - p.y, next.x - p.x);
      cairo_arc(c, p.x, p.y, r, in - kPi / 2, out - kPi / 2);
    }
    cairo_close_path(c);
  };
  part(cr, sign, palette::kAmber, {5, 2});
  const Tone mark{palette::kInk, palette::kInk, palette::kOutline};
  fillShaded(cr, capsulePath({36, 27}, {36, 43}, 4.5), mark, {0, 0});
  fillShaded(cr, circlePath(36, 53, 4.5), mark, {0, 0});
  return s;
}

// The sound switch's marker: a glowing brass frame around the chosen
// 160 x 64 button, drawn behind it so only the frame and glow show.
Surface switchGlow() {
  constexpr int w = 204, h = 108;
  Surface s(w, h);
  glowingFrame(s.cr(), {16, 16, w - 32, h - 32, 18, 8, 12, 6, 4.0, 0.12, -2, 20, {3, 1.5}});
  return s;
}

}  // namespace

void registerTitleScreenRecipes(Registry& registry) {
  registry.add("title_screens.symbols", [](AssetSet& a) {
    a.addFrame(kTitleSheet, "title/gear.png", gear());
    a.addFrame(kTitleSheet, "title/info.png", info());
    a.addFrame(kTitleSheet, "title/star.png", star());
    a.addFrame(kTitleSheet, "title/more.png", moreGames());
    a.addFrame(kTitleSheet, "title/close.png", closeCross());
    a.addFrame(kTitleSheet, "title/warning.png", warning());
  });
  registry.add("title_screens.switch",
               [](AssetSet& a) { a.addFrame(kTitleSheet, "title/switch_glow.png", switchGlow()); });
}

}  // namespace assetgen

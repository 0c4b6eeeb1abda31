// World-map tileset "map/world_tiles.png": 8 columns of 32 x 32 tiles in the
// order the world map's embedded tileset lists them (docs/campaign.md). The
// ground tiles are opaque and repeat without a seam; the detail tiles (trees,
// rocks, landmarks, bridges, roads) are clear around their subject so the
// ground shows through, and roads and bridges meet their neighbours exactly.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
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
constexpr int kTile = 32;
constexpr int kColumns = 8;
// 32 hand-made tiles plus 16 road tiles. worldTiles() indexes the recipe list up to this count, so
// the list must never be shorter than it.
constexpr int kTileCount = 48;
// The map is seen whole, tiles at 1:1; a thinner line than the sprites' keeps
// 32-px features from drowning in their outlines.
constexpr double kLine = 1.5;

// --- Seamless ground ------------------------------------------------------------

// Value noise on a lattice that wraps at the tile's edge, so a texture built
// from it repeats with no seam.
class TileNoise {
 public:
  // Fills the lattice row by row from one generator, so the seed and the cell count together fix
  // the texture; changing either gives a different tile.
  TileNoise(uint64_t seed, int cells) : cells_(cells), values_(static_cast<size_t>(cells * cells)) {
    Rng rng(seed);
    for (double& v : values_) v = rng.next();
  }
  // Finds the lattice cell around the point and blends its four corner values, first along x, then
  // along y. With 4 cells a lattice step is 8 px, so x = 12 gives fx = 1.5, halfway between
  // columns 1 and 2. Near x = 31.9 the right-hand column is 4, which value() wraps to 0, the same
  // column the next tile starts with.
  double at(double x, double y) const {
    const double fx = x / kTile * cells_, fy = y / kTile * cells_;
    // floor, not a plain cast, because a cast rounds negative coordinates toward zero and would
    // put them in the wrong cell.
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const double tx = smooth(fx - x0), ty = smooth(fy - y0);
    const double top = lerp(value(x0, y0), value(x0 + 1, y0), tx);
    const double bottom = lerp(value(x0, y0 + 1), value(x0 + 1, y0 + 1), tx);
    return lerp(top, bottom, ty);
  }

 private:
  // Eases the blend so its slope is zero at both ends; plain linear blending would leave visible
  // creases along the lattice lines. For example 0.25 becomes about 0.156, while 0, 0.5 and 1 stay
  // put.
  static double smooth(double t) { return t * t * (3 - 2 * t); }
  static double lerp(double a, double b, double t) { return a + (b - a) * t; }
  double value(int i, int j) const {
    // The remainder in C++ takes the sign of its left side, so cells_ is added before a second
    // remainder. With 4 cells, -1 becomes 3 and 4 becomes 0.
    const int wi = ((i % cells_) + cells_) % cells_, wj = ((j % cells_) + cells_) % cells_;
    return values_[static_cast<size_t>(wj * cells_ + wi)];
  }
  int cells_;
  std::vector<double> values_;
};

// A colour per point of the tile (straight alpha), x and y in tile pixels.
using PixelFn = std::function<Color(double x, double y)>;

// Paints every pixel from `fn`, 4 x 4 samples each, so hard cel edges come
// out antialiased.
void paintPixels(Surface& tile, const PixelFn& fn) {
  // Samples sit at the centres of a 4 x 4 grid, at 0.125, 0.375, 0.625 and 0.875 of a pixel. A
  // tone that covers 4 of the 16 samples gets a quarter of the pixel.
  constexpr int kSamples = 4;
  cairo_surface_t* image = tile.image();
  unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  for (int y = 0; y < tile.height(); ++y) {
    // The stride counts bytes, so the row offset is added to the byte pointer before the cast to
    // 32-bit pixels.
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    for (int x = 0; x < tile.width(); ++x) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const Color c = fn(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples);
          // Each sample is weighted by its alpha before summing. That yields the premultiplied
          // colour cairo stores, and keeps the colour of a clear sample from bleeding into the
          // edge of a road.
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
        }
      }
      constexpr double n = kSamples * kSamples;
      const auto byte = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
      // Packs alpha in the top byte, then red, green and blue, as cairo's 32-bit ARGB format has
      // them in a native integer. The shifts bind tighter than the ors, so no extra brackets are
      // needed.
      row[x] = byte(a / n) << 24 | byte(r / n) << 16 | byte(g / n) << 8 | byte(b / n);
    }
  }
  // Cairo has to be told that its pixels were changed behind its back before anything else is
  // drawn on this surface, as the ground recipes go on to do.
  cairo_surface_mark_dirty(image);
}

// Draws `draw` nine times, shifted by a tile each way, so whatever crosses
// one edge comes back in at the opposite one.
void wrapped(cairo_t* cr, const std::function<void(cairo_t*)>& draw) {
  // Offsets are -32, 0 and 32 on each axis. A mark of radius 2 at x = 31 reaches x = 33, and the
  // copy shifted by -32 paints that last pixel at the left edge. One ring of copies is enough as
  // long as a mark reaches less than a tile past the edge.
  for (int dy = -kTile; dy <= kTile; dy += kTile) {
    for (int dx = -kTile; dx <= kTile; dx += kTile) {
      // Save and restore undo the shift and any colour or line setting made by `draw`, but cairo
      // keeps the current path outside that state. `draw` must therefore use up its own path, or
      // it would leak into the next copy.
      cairo_save(cr);
      cairo_translate(cr, dx, dy);
      draw(cr);
      cairo_restore(cr);
    }
  }
}

// A ground's three cel tones and how much of each its patches take.
struct GroundLook {
  // Seeds the broad noise; ground() uses seed + 1 for the fine noise.
  uint64_t seed;
  Color base;
  Color shade;
  Color light;
  double shadeBelow = 0.36;  // field values under this take the shade
  double lightAbove = 0.66;  // and over this the light
};

// Big soft patches and a finer grain, cut into hard-edged tones.
Surface ground(const GroundLook& look) {
  Surface s(kTile, kTile);
  // The broad lattice has cells of 8 px and the fine one cells of 4 px. Both counts fill the tile
  // exactly, which the wrap relies on.
  const TileNoise broad(look.seed, 4), fine(look.seed + 1, 8);
  paintPixels(s, [&](double x, double y) {
    // The weights add up to 1, so the mix stays within the range of the noise and can be compared
    // with the thresholds directly. Broad 0.2 with fine 0.5 gives 0.296, a shade pixel under the
    // default limits; broad 0.2 with fine 0.9 gives 0.424, which is base.
    const double v = 0.68 * broad.at(x, y) + 0.32 * fine.at(x, y);
    if (v < look.shadeBelow) return look.shade;
    if (v > look.lightAbove) return look.light;
    return look.base;
  });
  return s;
}

// Small marks scattered over a ground, the same ones on every copy of it.
struct Scatter {
  uint64_t seed;
  int count;
};

// Calls `mark` with a position in the tile and a spare random number, `pick`, that the mark may
// use for its size or colour. Marks are painted in the order drawn, so later ones overlap earlier
// ones.
template <typename Mark>
void scatter(cairo_t* cr, Scatter how, const Mark& mark) {
  Rng rng(how.seed);
  for (int i = 0; i < how.count; ++i) {
    // The three numbers are drawn once, before wrapped(), so the nine copies of a mark agree.
    // Drawing them inside `mark` would give each copy its own shape and break the match across the
    // seam. Their order matters too: swapping them moves the whole pattern.
    const double x = rng.range(0, kTile), y = rng.range(0, kTile), pick = rng.next();
    wrapped(cr, [&](cairo_t* c) { mark(c, x, y, pick); });
  }
}

// Three blades fan out from a narrow root: their feet are spread by only 0.4 of what their tips
// are. The outer blades start 0.6 px off centre, end 1.5 px off and rise 1.9 px, while the middle
// one rises the full 2.5 px.
void tuft(cairo_t* cr, double x, double y, const Color& colour) {
  setColor(cr, colour);
  cairo_set_line_width(cr, 1);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (double dx : {-1.5, 0.0, 1.5}) {
    cairo_move_to(cr, x + dx * 0.4, y);
    cairo_line_to(cr, x + dx, y - 2.5 + std::abs(dx) * 0.4);
  }
  cairo_stroke(cr);
}

// Painted back to front: a drop shadow shifted by 0.6 px, the body, then a highlight toward the
// upper left. `r` is the half height; the half width is 1.3 times as much.
void pebble(cairo_t* cr, double x, double y, double r, const Tone& tone) {
  fillPath(cr, ellipsePath(x + 0.6, y + 0.6, r * 1.3, r), palette::kOutline.withAlpha(0.45));
  fillPath(cr, ellipsePath(x, y, r * 1.3, r), tone.base);
  fillPath(cr, ellipsePath(x - r * 0.3, y - r * 0.3, r * 0.6, r * 0.4), tone.light);
}

constexpr GroundLook kGrass{101, Color::hex(0x6F8F4A), Color::hex(0x5C7C3E), Color::hex(0x86A65A)};
// The last two numbers replace the default thresholds. Lowering the first and raising the second
// widens the middle range, so more of the sand keeps its base tone.
constexpr GroundLook kSandLook{103, palette::kSand, Color::hex(0xC88E58), Color::hex(0xE6B47E), 0.3, 0.7};
constexpr GroundLook kClay{105, Color::hex(0xB8643F), palette::kMesaMid, Color::hex(0xCC7A52)};
constexpr GroundLook kAlpine{107, Color::hex(0x5E8450), Color::hex(0x4A6C42), Color::hex(0x78A064)};
constexpr GroundLook kSnow{108, Color::hex(0xEEEAF0), Color::hex(0xC8BED8), palette::kWhite, 0.3, 0.72};
constexpr GroundLook kDeep{109, palette::kBlue.shade, Color::hex(0x1F4A7C), Color::hex(0x3470AE), 0.33, 0.7};
constexpr GroundLook kShallow{110, Color::hex(0x4F92CC), palette::kBlue.base, Color::hex(0x72ACDC), 0.34, 0.68};
constexpr GroundLook kBank{111, Color::hex(0x8C8A52), Color::hex(0x707040), Color::hex(0xA6A268)};
constexpr GroundLook kDirt{112, Color::hex(0xA0704A), Color::hex(0x86583A), Color::hex(0xB8885C)};

constexpr Tone kPebble{Color::hex(0x9A8A7A), Color::hex(0x6E6258), Color::hex(0xC4B6A4)};

// Both variants start from the same ground and the same tufts, so the flowered tile can stand
// beside the plain one and differ only in its flowers.
Surface grass(bool flowers) {
  Surface s = ground(kGrass);
  cairo_t* cr = s.cr();
  scatter(cr, {121, 9}, [](cairo_t* c, double x, double y, double) { tuft(c, x, y, kGrass.shade.mix(palette::kOutline, 0.3)); });
  if (flowers) {
    const Color petals[3] = {palette::kCream, palette::kAmber.light, palette::kRed.light};
    scatter(cr, {122, 7}, [&](cairo_t* c, double x, double y, double pick) {
      fillPath(c, circlePath(x + 0.5, y + 0.5, 1.6), palette::kOutline.withAlpha(0.35));
      // Scales pick to a petal index, so 0.5 gives 1; the remainder keeps the index inside the
      // array even if pick were exactly 1.
      fillPath(c, circlePath(x, y, 1.5), petals[static_cast<int>(pick * 3) % 3]);
      fillPath(c, circlePath(x, y, 0.6), palette::kAmber.base);
    });
  }
  return s;
}

Surface sand(bool pebbles) {
  Surface s = ground(kSandLook);
  cairo_t* cr = s.cr();
  // Wind ripples: waves whose period divides the tile, so they run on across edges.
  setColor(cr, kSandLook.shade.withAlpha(0.8));
  cairo_set_line_width(cr, 1);
  // The colour and line width set above are part of the state wrapped() saves and restores, so
  // each copy of each ripple starts with them.
  for (double y0 : {5.0, 15.0, 25.0}) {
    wrapped(cr, [&](cairo_t* c) {
      cairo_move_to(c, 0, y0);
      // The period of 16 px fits twice into the tile, so the height at x = 32 equals the one at x
      // = 0. Adding y0 as a phase shifts each row's waves, so the three lines do not run parallel.
      for (double x = 0; x <= kTile; x += 1) cairo_line_to(c, x, y0 + 1.6 * std::sin(x * 2 * kPi / 16 + y0));
      cairo_stroke(c);
    });
  }
  // The pebbles come after the ripples so they lie on top of them.
  if (pebbles) scatter(cr, {131, 6}, [](cairo_t* c, double x, double y, double pick) { pebble(c, x, y, 1.2 + pick, kPebble); });
  return s;
}

Surface clay(bool cracked) {
  Surface s = ground(kClay);
  cairo_t* cr = s.cr();
  if (cracked) {
    // A crack net: short jagged runs from scattered points.
    Rng rng(141);
    setColor(cr, Color::hex(0x7A3426));
    cairo_set_line_width(cr, 1);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Each crack is a random walk of four steps of 3 to 6 px, turning by up to 0.9 radians at a
    // step. It strays at most 24 px from its start, less than a tile, so the one ring of copies in
    // wrapped() is enough. Longer runs would need that checked again.
    for (int i = 0; i < 6; ++i) {
      // Values in a braced list are evaluated left to right, so x is drawn before y and the
      // pattern does not depend on the compiler.
      std::vector<Point> run{{rng.range(0, kTile), rng.range(0, kTile)}};
      double heading = rng.range(0, 2 * kPi);
      for (int k = 0; k < 4; ++k) {
        heading += rng.range(-0.9, 0.9);
        const double step = rng.range(3, 6);
        run.push_back({run.back().x + step * std::cos(heading), run.back().y + step * std::sin(heading)});
      }
      // The run is complete before it is wrapped, so the nine copies trace the same crack and take
      // nothing more from the generator.
      wrapped(cr, [&](cairo_t* c) {
        cairo_move_to(c, run[0].x, run[0].y);
        for (size_t k = 1; k < run.size(); ++k) cairo_line_to(c, run[k].x, run[k].y);
        cairo_stroke(c);
      });
    }
  } else {
    scatter(cr, {142, 4}, [](cairo_t* c, double x, double y, double pick) {
      // The pebbles take clay tones instead of kPebble's greys, so they read as lumps of the
      // ground itself.
      pebble(c, x, y, 1 + pick * 0.6, Tone{Color::hex(0xCC7A52), palette::kMesaNear, Color::hex(0xE09468)});
    });
  }
  return s;
}

Surface alpineGrass() {
  Surface s = ground(kAlpine);
  scatter(s.cr(), {151, 10}, [](cairo_t* c, double x, double y, double) { tuft(c, x, y, kAlpine.shade.mix(palette::kOutline, 0.35)); });
  return s;
}

Surface snow() {
  Surface s = ground(kSnow);
  scatter(s.cr(), {161, 5}, [](cairo_t* c, double x, double y, double) {
    // Wide, flat and half clear, so the marks read as shallow dips in the snow and let the
    // ground's patches show.
    fillPath(c, ellipsePath(x, y, 2.2, 0.9), kSnow.shade.mix(palette::kSkyHigh, 0.2).withAlpha(0.7));
  });
  return s;
}

// Little crescents of light on the water, as if the dusk sky caught in them.
void ripples(cairo_t* cr, uint64_t seed, int count, const Color& colour) {
  scatter(cr, {seed, count}, [&](cairo_t* c, double x, double y, double pick) {
    setColor(c, colour);
    cairo_set_line_width(c, 1);
    cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
    // Half the width of a crescent, from 2 to 4.5 px. The curve's control points lie 1.5 px above
    // its ends, which lifts the middle by three quarters of that, about 1.1 px.
    const double w = 2 + pick * 2.5;
    cairo_move_to(c, x - w, y);
    cairo_curve_to(c, x - w / 2, y - 1.5, x + w / 2, y - 1.5, x + w, y);
    cairo_stroke(c);
  });
}

Surface deepWater() {
  Surface s = ground(kDeep);
  ripples(s.cr(), 171, 6, palette::kBlue.light.withAlpha(0.7));
  return s;
}

Surface shallowWater() {
  Surface s = ground(kShallow);
  cairo_t* cr = s.cr();
  // The sandy bottom shows through in places.
  scatter(cr, {181, 4}, [](cairo_t* c, double x, double y, double pick) {
    // The sand colour is mixed with the water's own base so the patches look submerged. They are
    // laid before the ripples, which then pass over them.
    fillPath(c, ellipsePath(x, y, 2.5 + pick * 2, 1.4 + pick), palette::kSand.mix(kShallow.base, 0.55));
  });
  ripples(cr, 182, 6, palette::kCream.withAlpha(0.75));
  return s;
}

Surface riverbank() {
  Surface s = ground(kBank);
  cairo_t* cr = s.cr();
  scatter(cr, {191, 5}, [](cairo_t* c, double x, double y, double pick) { pebble(c, x, y, 1 + pick * 0.6, kPebble); });
  // Uses the grass tile's tuft colour, which ties the bank to the grass it may border.
  scatter(cr, {192, 6}, [](cairo_t* c, double x, double y, double) { tuft(c, x, y, kGrass.shade.mix(palette::kOutline, 0.3)); });
  return s;
}

Surface dirt() {
  Surface s = ground(kDirt);
  scatter(s.cr(), {201, 6}, [](cairo_t* c, double x, double y, double pick) {
    pebble(c, x, y, 0.9 + pick * 0.7, Tone{kDirt.light, kDirt.shade, kDirt.light.mix(palette::kWhite, 0.2)});
  });
  return s;
}

// --- Details: things standing on the ground ------------------------------------

// The shadow an object casts down and to the right of its foot.
void footShadow(cairo_t* cr, double x, double y, double rx, double ry) {
  // Centred on the foot line and moved right by a quarter of its width, so about half of it lies
  // below the foot. Call it before drawing the object, or the shadow would darken the object's
  // base.
  fillPath(cr, ellipsePath(x + rx * 0.25, y, rx, ry), palette::kOutline.withAlpha(0.3));
}

// Passes the map's own line width to part(), so the details share one outline weight; use it
// rather than calling part() directly.
void edge(cairo_t* cr, const PathFn& path, const Tone& tone, Shade shade = {2, 0.8}) {
  part(cr, path, tone, shade, kLine);
}

constexpr Tone kPine{Color::hex(0x3F6E3C), Color::hex(0x2A5028), Color::hex(0x5E9050)};
constexpr Tone kLeaf{Color::hex(0x86A84A), Color::hex(0x607E32), Color::hex(0xB0CC6C)};
constexpr Tone kSage{Color::hex(0x8FA080), Color::hex(0x687A5C), Color::hex(0xB8C4A6)};
constexpr Tone kRock{Color::hex(0x8C7C8E), Color::hex(0x5E4E66), Color::hex(0xB6A6B4)};
constexpr Tone kRust{palette::kMesaMid, palette::kMesaNear, Color::hex(0xC8704E)};
constexpr Tone kHill{Color::hex(0x8A9A50), Color::hex(0x667438), Color::hex(0xB0BE70)};
constexpr Tone kSnowCap{Color::hex(0xF2EEF4), Color::hex(0xC4BAD6), palette::kWhite};
constexpr Tone kBone{palette::kCream, Color::hex(0xD8C8A4), palette::kWhite};

// `foot` is the y of the ground line and `h` the full height above it. The trunk goes first
// because the lowest tier has to hide its top.
void pineTree(cairo_t* cr, double x, double foot, double h) {
  footShadow(cr, x, foot, h * 0.32, h * 0.1);
  edge(cr, barPath({x, foot}, {x, foot - h * 0.25}, 1.3), palette::kDarkWood, {1, 0.4});
  // Three tiers, the lowest widest, drawn top first so the lower overlap.
  for (int tier = 0; tier < 3; ++tier) {
    // With foot = 30 and h = 20 the tiers span y = 10 to 18.4, 14.4 to 22.8 and 18.8 to 27.2, with
    // half widths of 4, 5.6 and 7.2. The trunk reaches up to y = 25, inside the lowest tier.
    const double top = foot - h + tier * h * 0.22;
    const double bottom = top + h * 0.42;
    const double half = h * (0.2 + tier * 0.08);
    edge(cr, polygonPath({{x, top}, {x + half, bottom}, {x - half, bottom}}), kPine, {2, 0.8});
  }
}

Surface pines() {
  Surface s(kTile, kTile);
  cairo_t* cr = s.cr();
  // Ordered by foot, the farthest up the tile first, so the nearer trees overlap those behind. The
  // other groups of trees, rocks and spires follow the same order.
  pineTree(cr, 23, 17, 17);
  pineTree(cr, 9, 24, 21);
  pineTree(cr, 20, 31, 22);
  return s;
}

// `r` scales the whole tree: the trunk is 1.2 r tall and the crown is made of three overlapping
// circles above it. Their path is kept as a function because it is needed for both the fill and
// the outline.
void leafyTree(cairo_t* cr, double x, double foot, double r) {
  footShadow(cr, x, foot, r * 1.1, r * 0.35);
  edge(cr, barPath({x, foot}, {x, foot - r * 1.2}, 1.5), palette::kWood, {1, 0.4});
  const PathFn crown = [=](cairo_t* c) {
    circle(c, x - r * 0.45, foot - r * 1.35, r * 0.72);
    circle(c, x + r * 0.5, foot - r * 1.4, r * 0.7);
    circle(c, x, foot - r * 1.95, r * 0.8);
  };
  fillShaded(cr, crown, kLeaf, {2.2, 0.9});
  cairo_save(cr);
  // Saving the state does not set aside the current path, so any leftover is cleared before the
  // crown is added for stroking.
  cairo_new_path(cr);
  crown(cr);
  setColor(cr, palette::kOutline);
  cairo_set_line_width(cr, kLine);
  // Union outline: stroke, then cover the inner arcs with the fill again.
  cairo_stroke(cr);
  cairo_restore(cr);
  // The stroke lies half inside each circle, 0.75 px deep. Circles smaller by just that much stop
  // at the inner edge of their own outline, yet cover the arcs of their neighbours that cross the
  // crown. What stays visible is a full 1.5 px line around the joined shape. Changing a circle in
  // `crown` means changing its twin here.
  fillShaded(cr, [=](cairo_t* c) {
    circle(c, x - r * 0.45, foot - r * 1.35, r * 0.72 - kLine / 2);
    circle(c, x + r * 0.5, foot - r * 1.4, r * 0.7 - kLine / 2);
    circle(c, x, foot - r * 1.95, r * 0.8 - kLine / 2);
  }, kLeaf, {2.2, 0.9});
}

Surface cottonwoods() {
  Surface s(kTile, kTile);
  cairo_t* cr = s.cr();
  leafyTree(cr, 21, 17, 6);
  leafyTree(cr, 10, 28, 7.5);
  return s;
}

// The arms are drawn before the trunk, which then covers their roots and the ends of their
// outlines.
void saguaro(cairo_t* cr, double x, double foot, double h) {
  footShadow(cr, x, foot, h * 0.3, h * 0.09);
  // The lower limit keeps small cacti from shrinking into their own outlines. A height of 13 would
  // give 1.56 and is raised to 1.8; a height of 22 gives 2.64.
  const double r = std::max(1.8, h * 0.12);
  const auto arm = [&](double side, double y, double reach) {
    // An arm is two capsules, one running out sideways and one rising from its end. `side` is -1
    // for left and 1 for right.
    const PathFn shape = [=](cairo_t* c) {
      capsule(c, {x, y}, {x + side * reach, y}, r * 0.8);
      capsule(c, {x + side * reach, y}, {x + side * reach, y - h * 0.28}, r * 0.8);
    };
    fillShaded(cr, shape, palette::kCactus, {1.2, 0.5});
    strokeOutline(cr, shape, kLine);
    // Outlining both capsules leaves their round ends drawn across the elbow. A disc of the arm's
    // inner radius wipes those lines out where the two meet.
    fillPath(cr, circlePath(x + side * reach, y, r * 0.8 - kLine / 2), palette::kCactus.base);
  };
  arm(-1, foot - h * 0.5, h * 0.24);
  arm(1, foot - h * 0.65, h * 0.22);
  edge(cr, capsulePath({x, foot}, {x, foot - h}, r), palette::kCactus, {1.5, 0.6});
}

Surface cacti() {
  Surface s(kTile, kTile);
  cairo_t* cr = s.cr();
  saguaro(cr, 23, 17, 13);
  saguaro(cr, 11, 30, 22);
  return s;
}

// Built like the crown in leafyTree(): fill, outline the three circles, then fill again with
// circles half a line smaller to hide the inner arcs. The two sets of circles must stay in step.
void shrub(cairo_t* cr, double x, double y, double r) {
  footShadow(cr, x, y + r * 0.4, r * 1.1, r * 0.35);
  const PathFn bush = [=](cairo_t* c) {
    circle(c, x - r * 0.55, y, r * 0.65);
    circle(c, x + r * 0.55, y, r * 0.65);
    circle(c, x, y - r * 0.4, r * 0.75);
  };
  fillShaded(cr, bush, kSage, {1.5, 0.7});
  strokeOutline(cr, bush, kLine);
  fillShaded(cr, [=](cairo_t* c) {
    circle(c, x - r * 0.55, y, r * 0.65 - kLine / 2);
    circle(c, x + r * 0.55, y, r * 0.65 - kLine / 2);
    circle(c, x, y - r * 0.4, r * 0.75 - kLine / 2);
  }, kSage, {1.5, 0.7});
}

Surface sagebrush() {
  Surface s(kTile, kTile);
  cairo_t* cr = s.cr();
  shrub(cr, 9, 10, 5.5);
  shrub(cr, 24, 16, 5);
  shrub(cr, 13, 25, 6.5);
  return s;
}

// A peak filling the tile: lit west face, shaded east face, a ridge line.
void peak(cairo_t* cr, double left, double right, double apexX, double apexY, double foot, const Tone& rock,
          bool snowCap) {
  const PathFn body = polygonPath({{left, foot}, {apexX, apexY}, {right, foot}});
  // The base tone covers the whole triangle first, and the shaded and lit facets go over it. The
  // gap left between them is the middle tone.
  fillPath(cr, body, rock.base);
  // The ridge meets the ground a little east of the apex, 15 percent of the way to the right foot.
  // For the front peak that is x = 12 + 13 * 0.15, about 14.
  fillPath(cr, polygonPath({{apexX, apexY}, {right, foot}, {apexX + (right - apexX) * 0.15, foot}}), rock.shade);
  // The second corner lies inside the west slope, not on it. For the front peak it is (6.5, 20.6),
  // while the slope itself passes x = 6.5 at y = 16.5, so the lit strip narrows toward the apex
  // and the foot.
  fillPath(cr, polygonPath({{apexX, apexY}, {left + (apexX - left) * 0.5, foot - (foot - apexY) * 0.35},
                            {left + 2, foot}, {left, foot}}),
           rock.light);
  if (snowCap) {
    // The snow reaches 38 percent of the way down both slopes. Because l and r are taken along the
    // slopes, the cap stays flush with the body: for the front peak they are about (7.8, 13.3) and
    // (16.9, 13.3). The points between them make the snow line ragged.
    const double t = 0.38;
    const Point l{apexX + (left - apexX) * t, apexY + (foot - apexY) * t};
    const Point r{apexX + (right - apexX) * t, apexY + (foot - apexY) * t};
    const PathFn cap = polygonPath({{apexX, apexY}, r, {r.x - 2.5, r.y - 1.5}, {apexX + 1, r.y + 1.5},
                                    {apexX - 2, l.y - 1}, l});
    fillPath(cr, cap, kSnowCap.base);
    // Repeats the eastern part of the cap in shade so the snow follows the light on the rock. Its
    // points have to match those of the cap above.
    fillPath(cr, polygonPath({{apexX, apexY}, r, {r.x - 2.5, r.y - 1.5}, {apexX + 1, r.y + 1.5}}), kSnowCap.shade);
  }
  // The outline comes last because the facets and the snow run right up to the edge and would
  // cover its inner half.
  strokeOutline(cr, body, kLine);
}

Surface mountain(bool snowy) {
  Surface s(kTile, kTile);
  cairo_t* cr = s.cr();
  footShadow(cr, 18, 30, 14, 2.5);
  // The lower peak goes first so the taller one in front overlaps its western slope.
  peak(cr, 14, 31, 24, 9, 29, kRock, snowy);
  peak(cr, 1, 25, 12, 3, 30, kRock, snowy);
  return s;
}

Surface mesa() {
  Surface s(kTile, kTile);
  cairo_t* cr = s.cr();
  footShadow(cr, 17, 28, 15, 3);
  const PathFn body = polygonPath({{2, 28}, {7, 11}, {25, 10}, {30, 28}});
  fillPath(cr, body, kRust.base);
  // The east face, with its left border slanting from x = 19 at the top to 21 at the foot.
  fillPath(cr, polygonPath({{19, 10}, {25, 10}, {30, 28}, {21, 28}}), kRust.shade);
  // Strata: lighter bands across the faces.
  cairo_save(cr);
  // The clip is made from the current path, so that must hold nothing but the body. The bands can
  // then be drawn across the whole tile and are cut to the sloping sides. A clip can only shrink,
  // which is why it sits between a save and a restore.
  cairo_new_path(cr);
  body(cr);
  cairo_clip(cr);
  for (double y : {17.0, 23.0}) fillPath(cr, roundedRectPath(0, y, kTile, 1.5, 0), kRust.light.withAlpha(0.55));
  cairo_restore(cr);
  // The sunlit flat top.
  fillPath(cr, polygonPath({{7, 11}, {25, 10}, {24, 13}, {8, 14}}), kRust.light);
  strokeOutline(cr, body, kLine);
  return s;
}

// A hoodoo: a soft spire tapering from a broad foot to a thin neck, wearing
// a harder, wider cap rock.
void spire(cairo_t* cr, double x, double foot, double h, double w) {
  footShadow(cr, x, foot, w * 0.8, 1.5);
  // The soft rock ends at 86 percent of the height; the cap takes over from there. With w = 9 the
  // spire's half width falls from 4.5 at the foot to about 2.2 at 55 percent of the height and 1.3
  // at the neck, against 3.8 for the cap.
  const double neck = foot - h * 0.86;
  edge(cr, [=](cairo_t* c) {
    cairo_new_sub_path(c);
    cairo_move_to(c, x - w / 2, foot);
    cairo_curve_to(c, x - w * 0.3, foot - h * 0.25, x - w * 0.3, foot - h * 0.45, x - w * 0.24, foot - h * 0.55);
    cairo_curve_to(c, x - w * 0.12, foot - h * 0.7, x - w * 0.16, neck, x - w * 0.14, neck);
    cairo_line_to(c, x + w * 0.14, neck);
    cairo_curve_to(c, x + w * 0.16, neck, x + w * 0.12, foot - h * 0.7, x + w * 0.24, foot - h * 0.55);
    cairo_curve_to(c, x + w * 0.3, foot - h * 0.45, x + w * 0.3, foot - h * 0.25, x + w / 2, foot);
    cairo_close_path(c);
  }, kRust, {1.8, 0.7});
  fillPath(cr, roundedRectPath(x - w * 0.26, foot - h * 0.4, w * 0.5, 1.2, 0.6), kRust.light.withAlpha(0.7));
  // The cap's underside lies 0.5 px below the neck and it is drawn second, so it covers the
  // spire's top outline without leaving a gap.
  edge(cr, [=](cairo_t* c) {
    cairo_new_sub_path(c);
    cairo_move_to(c, x - w * 0.42, neck + 0.5);
    cairo_curve_to(c, x - w * 0.4, neck - 3, x + w * 0.4, neck - 3.5, x + w * 0.44, neck + 0.5);
    cairo_close_path(c);
  }, kRock, {1, 0.4});
}

Surface hoodoos() {
  Surface s(kTile, kTile);
  cairo_t* cr = s.cr();
  spire(cr, 24, 18, 13, 8);
  spire(cr, 9, 25, 19, 9);
  spire(cr, 19, 30, 11, 8);
  return s;
}

// The point (x, y) is near the middle of the stone; its flat base lies 0.6 r lower, and the shadow
// is placed on that line.
void boulder(cairo_t* cr, double x, double y, double r) {
  footShadow(cr, x, y + r * 0.6, r * 1.2, r * 0.4);
  edge(cr, [=](cairo_t* c) {
    cairo_new_sub_path(c);
    cairo_move_to(c, x - r * 1.2, y + r * 0.6);
    cairo_curve_to(c, x - r * 1.3, y - r * 0.4, x - r * 0.4, y - r, x + r * 0.2, y - r * 0.9);
    cairo_curve_to(c, x + r, y - r * 0.8, x + r * 1.3, y, x + r * 1.1, y + r * 0.6);
    cairo_close_path(c);
  }, kPebble, {r * 0.35, 0.8});
}

Surface boulders() {
  Surface s(kTile, kTile);
  cairo_t* cr = s.cr();
  boulder(cr, 21, 12, 4);
  boulder(cr, 10, 20, 5.5);
  boulder(cr, 22, 25, 3.5);
  return s;
}

Surface hills() {
  Surface s(kTile, kTile);
  cairo_t* cr = s.cr();
  footShadow(cr, 17, 27, 15, 2.5);
  // Both control points sit at `top`, so the curve climbs only three quarters of the way there.
  // The front mound, with foot 28 and top 10, has its crest at y = 14.5; raise `top` by 4 px to
  // gain 3.
  const auto mound = [&](double x0, double x1, double top, double foot) {
    edge(cr, [=](cairo_t* c) {
      cairo_new_sub_path(c);
      cairo_move_to(c, x0, foot);
      cairo_curve_to(c, x0 + (x1 - x0) * 0.2, top, x0 + (x1 - x0) * 0.8, top, x1, foot);
      cairo_close_path(c);
    }, kHill, {2.5, 1});
  };
  mound(12, 31, 8, 24);
  mound(1, 23, 10, 28);
  return s;
}

// --- Landmarks --------------------------------------------------------------------

constexpr Tone kCanvas = palette::kCloth;
constexpr Tone kRoof{Color::hex(0x8E3A2E), Color::hex(0x6A2820), Color::hex(0xB45444)};

// A false-front shop: a tall square face over a door.
void storefront(cairo_t* cr, double x, double foot, double w, double h, const Tone& face) {
  // `x` is the left wall and `foot` the ground line. The rest is painted over the face, so it must
  // follow it.
  edge(cr, roundedRectPath(x, foot - h, w, h, 0.5), face, {1.5, 0.6});
  // The cornice sticks out half a pixel on each side and covers the top outline of the face.
  fillPath(cr, roundedRectPath(x - 0.5, foot - h - 1.5, w + 1, 2.5, 0.5), face.shade.mix(palette::kOutline, 0.4));
  // The door is 3 px wide and centred, whatever the width of the front.
  fillPath(cr, roundedRectPath(x + w / 2 - 1.5, foot - 5, 3, 5, 0.5), palette::kInk);
  fillPath(cr, roundedRectPath(x + 1.5, foot - h + 2.5, w - 3, 2.5, 0.5), palette::kInk.withAlpha(0.85));
}

Surface town() {
  Surface s(kTile, kTile);
  cairo_t* cr = s.cr();
  footShadow(cr, 17, 28, 15, 2.5);
  // The church's spire behind the street.
  edge(cr, polygonPath({{23, 18}, {26, 5}, {29, 18}}), palette::kCloth, {1, 0.4});
  // The right-hand shop's top is at y = 16, which hides the foot of the steeple at y = 18. The
  // middle shop comes last because it overlaps both neighbours by 2 px.
  storefront(cr, 1, 29, 11, 14, palette::kWood);
  storefront(cr, 20, 29, 11, 13, palette::kParchment);
  storefront(cr, 10, 30, 12, 19, kRoof);
  return s;
}

Surface fort() {
  Surface s(kTile, kTile);
  cairo_t* cr = s.cr();
  footShadow(cr, 17, 28, 15, 2.5);
  // The palisade: a row of sharpened logs.
  std::vector<Point> top{{4, 28}};
  // Each step adds a notch at y = 16 and a tip at y = 14, 1.5 px further on, so logs are 3 px
  // wide. The last tip is at x = 29.5, where the wall drops straight down, leaving half a log.
  for (int i = 0; i <= 8; ++i) {
    const double x = 4 + i * 3;
    top.push_back({x, 16});
    top.push_back({x + 1.5, 14});
  }
  top.push_back({29.5, 16});
  top.push_back({29.5, 28});
  edge(cr, polygonPath(top), palette::kWood, {1.5, 0.6});
  setColor(cr, palette::kWood.shade);
  cairo_set_line_width(cr, 1);
  // The seams stand under the notches, at x = 7 to 28, and stop 1 px short of the wall's top and
  // foot.
  for (int i = 1; i <= 8; ++i) {
    cairo_move_to(cr, 4 + i * 3, 17);
    cairo_line_to(cr, 4 + i * 3, 27);
  }
  cairo_stroke(cr);
  fillPath(cr, roundedRectPath(14, 21, 6, 7, 2.5), palette::kInk);
  // Two blockhouses at the corners.
  for (double x : {1.0, 24.0}) {
    edge(cr, roundedRectPath(x, 11, 8, 11, 0.5), palette::kDarkWood, {1.5, 0.6});
    edge(cr, polygonPath({{x - 1, 12}, {x + 4, 7}, {x + 9, 12}}), kRoof, {1, 0.4});
  }
  // The flag.
  setColor(cr, palette::kOutline);
  cairo_set_line_width(cr, 1.2);
  // The pole starts at y = 15, just inside the wall, whose edge at x = 17 is near y = 14.7, so no
  // gap shows beneath it.
  cairo_move_to(cr, 17, 15);
  cairo_line_to(cr, 17, 2);
  cairo_stroke(cr);
  edge(cr, polygonPath({{17, 2}, {25, 4}, {17, 7}}), palette::kRed, {1, 0.4});
  return s;
}

Surface mine() {
  Surface s(kTile, kTile);
  cairo_t* cr = s.cr();
  footShadow(cr, 16, 27, 15, 2.5);
  edge(cr, [](cairo_t* c) {
    cairo_new_sub_path(c);
    cairo_move_to(c, 1, 27);
    cairo_curve_to(c, 3, 8, 27, 6, 31, 27);
    cairo_close_path(c);
  }, kRock, {3, 1});
  // The adit: a dark mouth in a timber frame, rails running out of it.
  fillPath(cr, roundedRectPath(11, 15, 10, 12, 3), palette::kInk);
  // The posts and the lintel go over the sides and the top of the dark mouth and hide its bare
  // edge.
  edge(cr, barPath({11, 27}, {11, 14}, 1.3), palette::kWood, {0.8, 0.4});
  edge(cr, barPath({21, 27}, {21, 14}, 1.3), palette::kWood, {0.8, 0.4});
  edge(cr, barPath({9, 14}, {23, 14}, 1.4), palette::kWood, {0.8, 0.4});
  setColor(cr, palette::kSteel.base);
  cairo_set_line_width(cr, 1);
  for (double x : {14.0, 18.0}) {
    cairo_move_to(cr, x, 24);
    // The rails begin inside the mouth and spread from 4 px apart to 10 px, from x = 11 to x = 21
    // at the bottom, which makes them seem to come toward the viewer.
    cairo_line_to(cr, x + (x - 16) * 1.5, 31);
  }
  cairo_stroke(cr);
  return s;
}

Surface waterTower() {
  Surface s(kTile, kTile);
  cairo_t* cr = s.cr();
  footShadow(cr, 17, 29, 9, 2);
  // The first two pairs are the legs, the other two the crossed braces. The legs end at y = 16,
  // above the tank's bottom at y = 18, so the tank has to be drawn after them.
  for (const auto& [a, b] : {std::pair{Point{9, 29}, Point{11, 16}}, std::pair{Point{23, 29}, Point{21, 16}},
                             std::pair{Point{10, 28}, Point{21, 19}}, std::pair{Point{22, 28}, Point{11, 19}}})
    edge(cr, barPath(a, b, 0.9), palette::kDarkWood, {0.6, 0.3});
  edge(cr, roundedRectPath(8, 8, 16, 10, 1.5), palette::kWood, {2, 0.8});
  setColor(cr, palette::kOutline);
  cairo_set_line_width(cr, 1);
  for (double y : {11.0, 15.0}) {
    cairo_move_to(cr, 8.5, y);
    cairo_line_to(cr, 23.5, y);
  }
  cairo_stroke(cr);
  // Drawn last: its eaves at y = 8.5 cover the top edge of the tank at y = 8.
  edge(cr, polygonPath({{7, 8.5}, {16, 2}, {25, 8.5}}), kRoof, {1.2, 0.5});
  return s;
}

Surface camp() {
  Surface s(kTile, kTile);
  cairo_t* cr = s.cr();
  footShadow(cr, 13, 25, 11, 2.2);
  edge(cr, polygonPath({{2, 25}, {12, 8}, {22, 25}}), kCanvas, {1, 0.5});
  fillPath(cr, polygonPath({{12, 8}, {22, 25}, {14, 25}}), kCanvas.shade);
  fillPath(cr, polygonPath({{12, 14}, {15, 25}, {9, 25}}), palette::kInk);
  // The shaded side and the opening have painted over the inner half of the tent's outline, so it
  // is stroked a second time. The three corners must match the tent above.
  strokeOutline(cr, polygonPath({{2, 25}, {12, 8}, {22, 25}}), kLine);
  // The fire: crossed logs and a flame with its glow.
  glow(cr, {26, 24}, 8, palette::kFire.withAlpha(0.6));
  edge(cr, barPath({22, 28}, {30, 25}, 1.1), palette::kWood, {0.6, 0.3});
  edge(cr, barPath({22, 25}, {30, 28}, 1.1), palette::kWood, {0.6, 0.3});
  edge(cr, [](cairo_t* c) {
    cairo_new_sub_path(c);
    cairo_move_to(c, 23, 26);
    cairo_curve_to(c, 22, 22, 25, 21, 26, 17);
    cairo_curve_to(c, 28, 21, 30, 22, 29, 26);
    cairo_close_path(c);
  }, palette::kFlame, {1.2, 0.5});
  fillPath(cr, ellipsePath(26, 24.5, 1.5, 2), palette::kFireCore);
  return s;
}

Surface bones() {
  Surface s(kTile, kTile);
  cairo_t* cr = s.cr();
  footShadow(cr, 16, 22, 12, 2.5);
  // Ribs behind, the skull in front.
  setColor(cr, palette::kOutline);
  for (int i = 0; i < 4; ++i) {
    const double x = 17 + i * 3.2;
    const PathFn rib = [=](cairo_t* c) {
      cairo_new_sub_path(c);
      // Cairo's angles grow clockwise on screen because y points down. The arc thus starts at the
      // left, passes over the top and ends at the right about 3 px above its centre, leaving the
      // rib open below.
      cairo_arc(c, x, 21, 5, kPi, 1.8 * kPi);
    };
    // A dark stroke of 3.2 px under a pale one of 1.6 px leaves a rim of 0.8 px on each side. Both
    // passes are done for one rib before the next, so each rib keeps its outline where it crosses
    // the one before.
    for (int pass = 0; pass < 2; ++pass) {
      cairo_new_path(cr);
      rib(cr);
      cairo_set_line_width(cr, pass == 0 ? 3.2 : 1.6);
      setColor(cr, pass == 0 ? palette::kOutline : kBone.base);
      cairo_stroke(cr);
    }
  }
  // The two horns form one path with two closed parts. The skull is drawn after them and overlaps
  // their roots.
  edge(cr, [](cairo_t* c) {
    cairo_new_sub_path(c);
    cairo_move_to(c, 4, 12);
    cairo_curve_to(c, 2, 8, 3, 6, 1, 5);
    cairo_curve_to(c, 5, 5, 7, 9, 8, 11);
    cairo_close_path(c);
    cairo_new_sub_path(c);
    cairo_move_to(c, 16, 11);
    cairo_curve_to(c, 17, 9, 19, 5, 23, 5);
    cairo_curve_to(c, 21, 6, 22, 8, 20, 12);
    cairo_close_path(c);
  }, kBone, {0.8, 0.4});
  edge(cr, [](cairo_t* c) {
    cairo_new_sub_path(c);
    cairo_move_to(c, 5, 10);
    cairo_line_to(c, 19, 10);
    cairo_curve_to(c, 19, 15, 15, 17, 14, 23);
    cairo_line_to(c, 10, 23);
    cairo_curve_to(c, 9, 17, 5, 15, 5, 10);
    cairo_close_path(c);
  }, kBone, {1.5, 0.6});
  fillPath(cr, ellipsePath(9, 13, 1.6, 1.3), palette::kInk);
  fillPath(cr, ellipsePath(15, 13, 1.6, 1.3), palette::kInk);
  return s;
}

Surface reeds() {
  Surface s(kTile, kTile);
  cairo_t* cr = s.cr();
  const auto clump = [&](double x, double foot, double h) {
    footShadow(cr, x, foot, 5, 1.5);
    // Five stems fan out from the middle, each leaning by 1.4 px more than its neighbour. The
    // outer ones are shorter: in the front clump the tops are at y = 13 in the middle, then 15 and
    // 17.
    for (int i = -2; i <= 2; ++i) {
      const double lean = i * 1.4;
      const double top = foot - h + std::abs(i) * 2;
      setColor(cr, palette::kOutline);
      cairo_set_line_width(cr, 2.6);
      cairo_move_to(cr, x + i * 0.8, foot);
      cairo_line_to(cr, x + i * 0.8 + lean, top);
      // Keeps the path so the thinner green stroke can follow the same line; 2.6 under 1.1 leaves
      // a dark rim of 0.75 px on each side.
      cairo_stroke_preserve(cr);
      setColor(cr, palette::kCactus.base);
      cairo_set_line_width(cr, 1.1);
      cairo_stroke(cr);
      // Stems -2, 0 and 2 carry a head, since the remainder of -2 is also 0. The head slants
      // slightly back along the stem's lean.
      if (i % 2 == 0) edge(cr, capsulePath({x + i * 0.8 + lean, top + 1}, {x + i * 0.8 + lean * 0.9, top + 4}, 1.3),
                           palette::kLeather, {0.6, 0.3});
    }
  };
  clump(22, 16, 13);
  clump(10, 29, 16);
  return s;
}

Surface deadTree() {
  Surface s(kTile, kTile);
  cairo_t* cr = s.cr();
  footShadow(cr, 15, 28, 7, 1.8);
  const Tone grey{Color::hex(0x8A7868), Color::hex(0x64564A), Color::hex(0xB0A090)};
  // The trunk comes first, and the loop below gives index 0 the thicker line. The others start on
  // the trunk or on an earlier limb.
  const std::vector<std::pair<Point, Point>> limbs{
      {{15, 28}, {16, 12}}, {{16, 17}, {23, 9}}, {{15, 20}, {8, 13}}, {{20, 13}, {22, 5}}, {{10, 15}, {7, 7}}};
  // The outlines of the whole tree go down before any of the wood. The limbs then merge at the
  // forks with no dark line across them, unlike the ribs in bones(), which are meant to stay
  // apart.
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < limbs.size(); ++i) {
      const double w = i == 0 ? 3.2 : 1.8;
      cairo_new_path(cr);
      cairo_move_to(cr, limbs[i].first.x, limbs[i].first.y);
      cairo_line_to(cr, limbs[i].second.x, limbs[i].second.y);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_set_line_width(cr, pass == 0 ? w + 2 * kLine : w);
      setColor(cr, pass == 0 ? palette::kOutline : grey.base);
      cairo_stroke(cr);
    }
  }
  return s;
}

// --- Roads and bridges --------------------------------------------------------------
//
// Every road tile carries the same band where it meets an edge: 13 px of
// trail centred on the edge, a 1.5 px rim each side, so any two arms join.
constexpr int kNorth = 1, kEast = 2, kSouth = 4, kWest = 8;
// Half width of the trail without its rim. Together with kRoadRim it makes 8 px, so the band
// covers 8 to 24 along an edge, the same span as the bridge's deck.
constexpr double kRoadHalf = 6.5;
constexpr double kRoadRim = 1.5;
constexpr double kHalf = kTile / 2.0;

// Projects the point onto the line and clamps the result to the segment, so past an end the
// distance is taken to that end, which gives rounded tips. From (16, 16) to (16, 0), the point
// (20, 8) gives t = 0.5 and distance 4. The two ends must differ, or the division is by zero.
double segmentDistance(double px, double py, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double t = std::clamp(((px - a.x) * dx + (py - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

// A union with a rounded fillet where two arms meet.
double smoothMin(double a, double b, double k) {
  // Where a and b differ by k or more, h is 0 and this is the plain minimum. Closer together the
  // result dips below both, by k / 4 at most: 4 and 4 with k = 5 give 2.75. The lower distance
  // widens the trail in the inner corners of a junction.
  const double h = std::max(k - std::abs(a - b), 0.0) / k;
  return std::min(a, b) - h * h * k / 4;
}

// Distance from a point to the trail's centre line for a set of arms.
double roadDistance(int arms, double x, double y) {
  // Two arms round a corner bend as a quarter circle about that corner.
  const struct {
    int arms;
    Point corner;
  } bends[] = {{kNorth | kEast, {kTile, 0}}, {kEast | kSouth, {kTile, kTile}}, {kSouth | kWest, {0, kTile}},
               {kWest | kNorth, {0, 0}}};
  // The circle has a radius of 16 about the tile's corner, so it crosses both edges at their
  // midpoints and at right angles, in line with the next tile. For north and east the corner is
  // (32, 0), and the point (16, 0) lies on the circle at distance 0.
  for (const auto& bend : bends)
    if (arms == bend.arms) return std::abs(std::hypot(x - bend.corner.x, y - bend.corner.y) - kHalf);
  // With no arms the trail is a round clearing: distance counts from a disc of radius 4, so the
  // trail reaches 10.5 px from the centre and the rim 12. This case must be settled before the
  // lines below, which would otherwise be empty.
  if (arms == 0) return std::max(0.0, std::hypot(x - kHalf, y - kHalf) - 4);
  const Point centre{kHalf, kHalf};
  std::vector<std::pair<Point, Point>> lines;
  const bool ns = (arms & kNorth) && (arms & kSouth), ew = (arms & kEast) && (arms & kWest);
  // A through road is one line, so it has no kink at the centre.
  if (ns) lines.push_back({{kHalf, 0}, {kHalf, kTile}});
  if (ew) lines.push_back({{0, kHalf}, {kTile, kHalf}});
  if ((arms & kNorth) && !ns) lines.push_back({centre, {kHalf, 0}});
  if ((arms & kSouth) && !ns) lines.push_back({centre, {kHalf, kTile}});
  if ((arms & kEast) && !ew) lines.push_back({centre, {kTile, kHalf}});
  if ((arms & kWest) && !ew) lines.push_back({centre, {0, kHalf}});
  // At least one arm is set by now, so the list has a first entry. Bends returned earlier, which
  // leaves one line for a dead end or a through road and two for a junction.
  double d = segmentDistance(x, y, lines[0].first, lines[0].second);
  // The fillet radius of 5 leaves the edges alone. Where the band meets an edge it is at most 8 px
  // from its own line and about 16 from the other, a gap wider than 5, so the width there stays
  // exact and tiles still join.
  for (size_t i = 1; i < lines.size(); ++i) d = smoothMin(d, segmentDistance(x, y, lines[i].first, lines[i].second), 5);
  return d;
}

Surface road(int arms) {
  Surface s(kTile, kTile);
  // One seed for the whole set, so the speckles carry on from one road tile to the next.
  const TileNoise grain(211, 8);
  const Color rim = palette::kRoadShade.mix(palette::kOutline, 0.55);
  const Color rut = palette::kRoadShade.mix(palette::kSandShade, 0.3);
  paintPixels(s, [&](double x, double y) {
    const double d = roadDistance(arms, x, y);
    // The tests run from the outside in, so each can assume the ones before it failed: clear from
    // 8 px out, rim down to 6.5, a dark border down to 5, then ruts and trail. Reordering them
    // would paint the wrong band.
    if (d >= kRoadHalf + kRoadRim) return Color{0, 0, 0, 0};
    if (d >= kRoadHalf) return rim;
    if (d >= kRoadHalf - 1.5) return palette::kRoadShade;
    // Wheel ruts 3 px either side of the middle.
    if (std::abs(d - 3) < 0.75) return rut;
    return grain.at(x, y) > 0.7 ? palette::kRoad.mix(palette::kWhite, 0.18) : palette::kRoad;
  });
  return s;
}

// A plank bridge carrying the trail east-west; `northSouth` turns it.
Surface bridge(bool northSouth) {
  Surface s(kTile, kTile);
  cairo_t* cr = s.cr();
  // Its shadow on the water, cast down and to the right.
  if (northSouth) fillPath(cr, roundedRectPath(24, 0, 4, kTile, 0), palette::kOutline.withAlpha(0.35));
  else fillPath(cr, roundedRectPath(0, 24, kTile, 4, 0), palette::kOutline.withAlpha(0.35));
  cairo_save(cr);
  if (northSouth) {
    cairo_matrix_t swap;
    // Swapping the axes turns (2, 10) into (10, 2). It mirrors the tile about its diagonal, so the
    // deck stays inside the tile with no shift needed, and the drawing below serves both
    // directions.
    cairo_matrix_init(&swap, 0, 1, 1, 0, 0, 0);  // x and y exchanged
    cairo_transform(cr, &swap);
  }
  // Deck: as wide as the trail with its rims, so the road runs straight on.
  fillPath(cr, roundedRectPath(-1, 8, kTile + 2, 16, 0), palette::kWood.base);
  setColor(cr, palette::kWood.shade);
  cairo_set_line_width(cr, 1);
  // The joints are 4 px apart from x = 2 to x = 30; the next tile's first joint falls at 34, so
  // the spacing holds across the edge.
  for (int x = 2; x < kTile; x += 4) {
    cairo_move_to(cr, x, 10);
    cairo_line_to(cr, x, 22);
  }
  cairo_stroke(cr);
  // Rails along both sides, with posts every 16 px.
  for (double y : {8.0, 21.5}) {
    fillPath(cr, roundedRectPath(-1, y, kTile + 2, 2.5, 0), palette::kDarkWood.base);
    setColor(cr, palette::kOutline);
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, -1, y);
    cairo_line_to(cr, kTile + 1, y);
    cairo_move_to(cr, -1, y + 2.5);
    cairo_line_to(cr, kTile + 1, y + 2.5);
    cairo_stroke(cr);
    for (double x : {6.0, 22.0}) edge(cr, roundedRectPath(x - 1.5, y - 1, 3, 4.5, 0.8), palette::kDarkWood, {0.6, 0.3});
  }
  cairo_restore(cr);
  return s;
}

// --- The sheet ----------------------------------------------------------------------

std::vector<std::function<Surface()>> tileRecipes() {
  // The position in this list is the tile's number in the sheet, so inserting or reordering
  // entries renumbers the tiles after them and breaks maps that use them. Recipes with a parameter
  // are wrapped in a lambda; the others go in as they are.
  std::vector<std::function<Surface()>> tiles{
      [] { return grass(false); },  // 0 grass
      [] { return grass(true); },   // 1 grass with flowers
      [] { return sand(false); },   // 2 sand
      [] { return sand(true); },    // 3 sand with pebbles
      [] { return clay(false); },   // 4 red clay
      [] { return clay(true); },    // 5 cracked clay
      alpineGrass,                  // 6
      snow,                         // 7
      deepWater,                    // 8
      shallowWater,                 // 9
      riverbank,                    // 10
      dirt,                         // 11
      pines,                        // 12
      cottonwoods,                  // 13
      cacti,                        // 14
      sagebrush,                    // 15
      [] { return mountain(false); },  // 16
      [] { return mountain(true); },   // 17 snow peak
      mesa,                         // 18
      hoodoos,                      // 19
      boulders,                     // 20
      hills,                        // 21
      town,                         // 22
      fort,                         // 23
      mine,                         // 24
      waterTower,                   // 25
      [] { return bridge(false); },  // 26 east-west
      [] { return bridge(true); },   // 27 north-south
      camp,                         // 28
      bones,                        // 29
      reeds,                        // 30
      deadTree,                     // 31
  };
  // 32 + arms (north 1, east 2, south 4, west 8).
  for (int arms = 0; arms < 16; ++arms) tiles.push_back([arms] { return road(arms); });
  return tiles;
}

Surface worldTiles() {
  const std::vector<std::function<Surface()>> recipes = tileRecipes();
  // Rounds up so a partly filled last row still gets its space: (48 + 7) / 8 gives 6 rows.
  const int rows = (kTileCount + kColumns - 1) / kColumns;
  Surface sheet(kColumns * kTile, rows * kTile);
  cairo_t* cr = sheet.cr();
  for (int id = 0; id < kTileCount; ++id) {
    const Surface tile = recipes[static_cast<size_t>(id)]();
    // Column from the remainder, row from the quotient: tile 37 is in column 5, row 4, at (160,
    // 128).
    const double x = (id % kColumns) * kTile, y = (id / kColumns) * kTile;
    cairo_save(cr);
    // Copies the tile's pixels, alpha included, instead of blending them with what is there. The
    // rectangle confines the copy to the tile's own cell, and the restore puts back the normal
    // operator.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_rectangle(cr, x, y, kTile, kTile);
    cairo_set_source_surface(cr, tile.image(), x, y);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  return sheet;
}

}  // namespace

void registerMapTileRecipes(Registry& registry) {
  // The sheet is drawn inside the callback, so the work is done when the recipe is run on an
  // AssetSet.
  registry.add("map.tiles", [](AssetSet& a) { a.addPicture("map/world_tiles.png", worldTiles()); });
}

}  // namespace assetgen

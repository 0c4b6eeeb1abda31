// Stage recipes: the four parallax pictures of every stage's "MapFile" folder
// — "back.png" (sky, 1280 x 320, shown at the top of the screen), "far0.png"
// (distant land, 1280 x 320, from y 160), "battle.png" (the ground the
// fighters stand on, 1280 x 320, from the bottom) and "near.png" (foreground,
// 1280 x 160, in front of the fighters). Each region of the world map has
// one look — prairie, river meadows, desert, mesas, mountains — and each
// stage adds its landmark. Every picture tiles sideways without a seam (the
// battle repeats it by leap-frogging two copies): hills are sums of whole
// waves over the width, props wrap round the edges.
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "assetgen/core/Palette.h"
#include "assetgen/core/Rng.h"
#include "assetgen/core/Surface.h"
#include "assetgen/draw/Shapes.h"
#include "assetgen/draw/Style.h"
#include "assetgen/recipes/ArmatureParts.h"
#include "assetgen/recipes/Recipes.h"

namespace assetgen {

namespace {

constexpr double kPi = std::numbers::pi;
// Width of all four pictures and also the period of every Ridge. Anything spaced at a fixed step
// must divide it or the tiling breaks: the mountain peaks in far() repeat every 160, which goes
// into 1280 exactly 8 times.
constexpr int kWidth = 1280;
constexpr int kHeight = 320;
constexpr int kNearHeight = 160;
// Screen heights (y up from the bottom of the screen) the battle shows the
// pictures at: the ground from 0, the far land from 160, the sky from 320.
constexpr double kFarBottom = 160;
// The fighters stand between 100 and 170; the ground recedes to here.
constexpr double kHorizon = 232;

// A new region needs a case in lookOf(), which otherwise hands back the Plains colours, and one in
// nearLayer(), whose switch would draw no props for it. The if chains in far() and ground() would
// give it the plain hills and the pebbles.
enum class Region { Plains, River, Desert, Mesas, Mountains };
// The values are acted on in different places. far() itself handles Trees, Birds, Dunes, Cliffs
// and Hoodoos, landmark() paints the buildings and the butte, back() turns the sky stormy for
// Foundry, and nearLayer() adds a prop for Windmill.
enum class Landmark { None, Town, Rocks, Trees, Birds, Tower, Cacti, Windmill, Dunes, Cliffs, Hoodoos, Butte, Mine,
                      Fort, Camp, Trestle, Foundry };

// lookOf() fills this by position, so reordering the fields without reordering every initialiser
// there would swap colours silently wherever the types match. In the Tones spelled out there, the
// dark colour comes second and the light one third.
struct Look {
  Color skyTop, skyMid, skyLow;
  Color cloud;
  Color farHill, nearHill;  // the far picture's two bands
  Tone ground;              // the battle ground
  Color road;
  Tone prop;                // grass, scrub or rock in the foreground
};

Look lookOf(Region r) {
  switch (r) {
    case Region::Plains:
      return {Color::hex(0x4C7CC0), Color::hex(0x8CB8E0), Color::hex(0xF4D8A0), Color::hex(0xFFF6E8),
              Color::hex(0x7C9A6A), Color::hex(0x8EA84E), {Color::hex(0x9AAE4E), Color::hex(0x76883A), Color::hex(0xBCCC6E)},
              Color::hex(0xD8B47A), {Color::hex(0x7E9A3C), Color::hex(0x5C7628), Color::hex(0xA4BE58)}};
    case Region::River:
      return {Color::hex(0x3E78B8), Color::hex(0x86BCE4), Color::hex(0xF0E2B8), Color::hex(0xFFFFFF),
              Color::hex(0x6A9078), Color::hex(0x6E9A4A), {Color::hex(0x84A446), Color::hex(0x648234), Color::hex(0xA8C466)},
              Color::hex(0xC8A470), {Color::hex(0x5E8A3A), Color::hex(0x426A28), Color::hex(0x88B05A)}};
    case Region::Desert:
      return {Color::hex(0x3A86C8), Color::hex(0x9ACCE8), Color::hex(0xFFE6B0), Color::hex(0xFFF8EC),
              Color::hex(0xC89A7A), Color::hex(0xE0B478), {palette::kSand, palette::kSandShade, Color::hex(0xF0C890)},
              palette::kRoad, {Color::hex(0x8C8A5A), Color::hex(0x66643E), Color::hex(0xB0AE7A)}};
    case Region::Mesas:
      return {palette::kSkyHigh, palette::kSkyMid, palette::kHorizon, Color::hex(0xFFD0B0), palette::kMesaFar,
              palette::kMesaMid, {Color::hex(0xB06A48), Color::hex(0x84482E), Color::hex(0xD08E66)},
              Color::hex(0xD8A070), {palette::kMesaNear, Color::hex(0x4E2018), Color::hex(0x924634)}};
    case Region::Mountains:
      return {Color::hex(0x2E4E7E), Color::hex(0x7A9CC4), Color::hex(0xD8E4EC), Color::hex(0xF4F8FC),
              Color::hex(0x7A88A4), Color::hex(0x4E6A5A), {Color::hex(0x7E8A6E), Color::hex(0x5C6650), Color::hex(0xA4AE92)},
              Color::hex(0xB8AE9A), {Color::hex(0x3E5E46), Color::hex(0x28402E), Color::hex(0x5E8464)}};
  }
  // Reached only for a value outside the five cases. The call ends after one step because Plains
  // has its own case above.
  return lookOf(Region::Plains);
}

// One row of the table in stages(). The region picks the colours and the general scenery, the
// landmark adds to it, and the seed fixes every random position in the stage's four pictures.
struct Stage {
  const char* folder;
  Region region;
  Landmark landmark;
  // Each picture seeds its own Rng with seed * 31 plus 1, 2, 3 or 4. Distinct seeds therefore
  // never share a stream: seed 1 gives 32 to 35 and seed 2 gives 63 to 66. Changing a seed redraws
  // all four pictures of that stage.
  uint64_t seed;
};

const std::vector<Stage>& stages() {
  // Built once, on the first call, and kept for the life of the program, so the reference returned
  // below stays valid.
  static const std::vector<Stage> kStages = {
      {"map/dustwater", Region::River, Landmark::Town, 1},
      {"map/rattlesnake", Region::Plains, Landmark::Rocks, 2},
      {"map/cottonwood", Region::River, Landmark::Trees, 3},
      {"map/hawkridge", Region::Plains, Landmark::Birds, 4},
      {"map/sidewinder", Region::Plains, Landmark::None, 5},
      {"map/sandsea", Region::Desert, Landmark::Tower, 6},
      {"map/cactusgate", Region::Desert, Landmark::Cacti, 7},
      {"map/drybones", Region::Desert, Landmark::Windmill, 8},
      {"map/mirage", Region::Desert, Landmark::Dunes, 9},
      {"map/buzzardcanyon", Region::Desert, Landmark::Cliffs, 10},
      {"map/redrock", Region::Mesas, Landmark::Town, 11},
      {"map/hoodoo", Region::Mesas, Landmark::Hoodoos, 12},
      {"map/eaglemesa", Region::Mesas, Landmark::Butte, 13},
      {"map/coppermine", Region::Mesas, Landmark::Mine, 14},
      {"map/brokenspur", Region::Mesas, Landmark::Fort, 15},
      {"map/pinewood", Region::Mountains, Landmark::Camp, 16},
      {"map/frostpeak", Region::Mountains, Landmark::Trestle, 17},
      {"map/ironsummit", Region::Mountains, Landmark::Foundry, 18},
  };
  return kStages;
}

// A periodic skyline: `base` plus whole waves over the picture's width.
struct Ridge {
  // The mean height. The unit is whatever the caller chooses: far() and nearLayer() give heights
  // above the picture's bottom, and in ground() that is the same as the screen height.
  double base;
  std::vector<std::array<double, 3>> waves;  // amplitude, whole cycles, phase
  // Since each wave has a whole number of cycles, at(0) equals at(1280) and at(-8) equals
  // at(1272). That lets fillRidge() sample past both edges and still meet the next copy without a
  // step.
  double at(double x) const {
    double h = base;
    for (const auto& [a, k, p] : waves) h += a * std::sin(2 * kPi * k * x / kWidth + p);
    return h;
  }
};

// Makes three waves, each weaker and faster than the one before. With amplitude 18 and firstCycles
// 3 they are 18, 9 and 6 high with 3, 7 and 11 cycles. The total swing can never exceed amplitude
// * 11 / 6, here 33 either way. Each call takes three numbers from rng, so adding or moving a call
// changes everything drawn after it from the same stream.
Ridge ridge(Rng& rng, double base, double amplitude, int firstCycles) {
  Ridge r{base, {}};
  for (int i = 0; i < 3; ++i) {
    // The cycle count must stay a whole number, or the left and right edges no longer meet. The
    // phase is free, because shifting a periodic wave keeps it periodic.
    r.waves.push_back({amplitude / (1 + i), static_cast<double>(firstCycles * (i + 1) + i), rng.range(0, 2 * kPi)});
  }
  return r;
}

// Fills under a ridge given in heights above the picture's bottom.
void fillRidge(cairo_t* cr, int height, const std::function<double(double)>& top, const Color& c) {
  fillPath(cr, [&](cairo_t* k) {
    // The outline runs 8 pixels past each side and 2 below the bottom, so its softened edges fall
    // outside the picture and leave no pale line at the seam.
    cairo_move_to(k, -8, height + 2);
    for (double x = -8; x < kWidth + 8; x += 8) cairo_line_to(k, x, height - top(x));
    cairo_line_to(k, kWidth + 8, height - top(kWidth + 8));
    cairo_line_to(k, kWidth + 8, height + 2);
    cairo_close_path(k);
  }, c);
}

// Draws `prop` at x and, near an edge, again one width over, so it wraps.
void wrapped(double x, double reach, const std::function<void(double)>& prop) {
  // The prop has to look the same each time it is called, so callers draw their random numbers
  // before calling wrapped() and not inside the lambda. Otherwise the two halves of a prop cut by
  // the edge would not match.
  prop(x);
  // reach must be at least as large as the prop's extent on either side of x. With reach 30, a
  // tree at x 10 is drawn again at 1290, where its left part fills the last columns of the
  // picture.
  if (x < reach) prop(x + kWidth);
  if (x > kWidth - reach) prop(x - kWidth);
}

// --- back.png: the sky -----------------------------------------------------------

Surface back(const Stage& s, const Look& look) {
  Surface out(kWidth, kHeight);
  cairo_t* cr = out.cr();
  const bool storm = s.landmark == Landmark::Foundry;
  paintVertical(cr, 0, kHeight, {{0, storm ? Color::hex(0x2A2838) : look.skyTop},
                                 {0.6, storm ? Color::hex(0x5A5470) : look.skyMid},
                                 {1, storm ? Color::hex(0x9A8C9A) : look.skyLow}});
  Rng rng(s.seed * 31 + 1);
  // The glow is not wrapped. Its centre stays at least 200 from the left edge and 280 from the
  // right, more than its size of 120, so it does not cross the seam.
  if (s.region == Region::Mesas) glow(cr, {rng.range(200, 1000), kHeight - 40}, 120, palette::kSun.withAlpha(0.7));
  const int clouds = storm ? 9 : 5;
  for (int i = 0; i < clouds; ++i) {
    const double cx = rng.range(0, kWidth), cy = rng.range(60, 240), w = rng.range(80, 180);
    const Color c = storm ? Color::hex(0x3C3848).withAlpha(0.9) : look.cloud.withAlpha(0.8);
    // The puffs below reach about 0.82 w to either side of x, so 1.2 w covers them with room to
    // spare.
    wrapped(cx, w * 1.2, [&](double x) {
      for (int j = 0; j < 4; ++j) {
        // Four overlapping puffs make one cloud, the odd ones 10 higher and 8 taller. For w 100
        // their centres lie at x - 50, x - 17, x + 16 and x + 49, each with a half width of 32.
        fillPath(cr, ellipsePath(x - w * 0.5 + j * w * 0.33, cy - (j % 2) * 10, w * 0.32, 18 + (j % 2) * 8), c);
      }
    });
  }
  return out;
}

// --- far0.png: distant land and the landmark ------------------------------------

// Picture y (down) of a screen height (up), for pictures shown from kFarBottom.
double farY(double screenUp) { return kHeight - (screenUp - kFarBottom); }

// Paints the landmarks that stand on the nearer hills, as dark silhouettes. groundUp is a screen
// height; it becomes the picture row g, and since y grows downwards, g - 80 is 80 above the foot.
// Nothing here wraps, so the caller must keep x far enough from both edges.
void landmark(cairo_t* cr, const Stage& s, const Look& look, double x, double groundUp) {
  const Color dark = look.nearHill.mix(palette::kOutline, 0.45);
  const double g = farY(groundUp);
  switch (s.landmark) {
    case Landmark::Town:
      for (int i = 0; i < 4; ++i) {
        const double hx = x + i * 46, hh = 40 + (i % 2) * 16;
        fillPath(cr, polygonPath({{hx, g}, {hx, g - hh}, {hx + 10, g - hh - 8}, {hx + 30, g - hh - 8},
                                  {hx + 40, g - hh}, {hx + 40, g}}), dark);
        fillPath(cr, roundedRectPath(hx + 14, g - hh + 10, 10, 10, 1), palette::kFireCore.withAlpha(0.7));
      }
      break;
    case Landmark::Tower:
    case Landmark::Windmill:
      // Two legs start 30 apart at the ground and meet at x + 15, just inside the lower edge of
      // the tank, which spans g - 116 to g - 76 and covers the joint.
      for (double dx : {0.0, 30.0}) fillPath(cr, barPath({x + dx, g}, {x + 15, g - 80}, 3), dark);
      fillPath(cr, roundedRectPath(x - 10, g - 116, 50, 40, 6), dark);
      if (s.landmark == Landmark::Windmill) {
        for (int i = 0; i < 6; ++i) {
          // Six blades, 60 degrees apart, turn about a hub at g - 130, above the tank.
          const double a = i * kPi / 3;
          fillPath(cr, barPath({x + 15, g - 130}, {x + 15 + 34 * std::cos(a), g - 130 + 34 * std::sin(a)}, 4), dark);
        }
      }
      break;
    case Landmark::Mine:
      fillPath(cr, polygonPath({{x - 60, g}, {x, g - 90}, {x + 80, g - 60}, {x + 140, g}}), dark);
      fillPath(cr, roundedRectPath(x + 10, g - 40, 36, 40, 6), palette::kInk);
      fillPath(cr, barPath({x + 80, g}, {x + 110, g - 100}, 4), dark);
      fillPath(cr, barPath({x + 140, g}, {x + 110, g - 100}, 4), dark);
      break;
    case Landmark::Fort:
      // Pointed stakes 10 wide at a step of 12 leave gaps of 2 between them, and the whole wall is
      // 166 wide.
      for (int i = 0; i < 14; ++i) {
        fillPath(cr, polygonPath({{x + i * 12, g}, {x + i * 12, g - 50}, {x + i * 12 + 5, g - 58},
                                  {x + i * 12 + 10, g - 50}, {x + i * 12 + 10, g}}), dark);
      }
      fillPath(cr, roundedRectPath(x + 60, g - 100, 40, 50, 2), dark);
      fillPath(cr, polygonPath({{x + 54, g - 100}, {x + 80, g - 122}, {x + 106, g - 100}}), dark);
      break;
    case Landmark::Trestle:
      fillPath(cr, roundedRectPath(x - 200, g - 110, 520, 10, 2), dark);
      // Each pass draws one leaning pair that meets under the deck at px + 20. The feet go 20
      // below the ground line.
      for (int i = 0; i < 10; ++i) {
        const double px = x - 190 + i * 56;
        fillPath(cr, barPath({px, g + 20}, {px + 20, g - 104}, 3), dark);
        fillPath(cr, barPath({px + 40, g + 20}, {px + 20, g - 104}, 3), dark);
      }
      break;
    case Landmark::Foundry:
      fillPath(cr, roundedRectPath(x, g - 70, 160, 70, 4), dark);
      for (int i = 0; i < 3; ++i) {
        fillPath(cr, roundedRectPath(x + 20 + i * 50, g - 120, 16, 60, 2), dark);
        glow(cr, {x + 28 + i * 50, g - 124}, 20, palette::kFire.withAlpha(0.5));
      }
      for (int i = 0; i < 5; ++i) fillPath(cr, roundedRectPath(x + 12 + i * 30, g - 44, 14, 14, 2),
                                             palette::kFire.withAlpha(0.8));
      break;
    case Landmark::Camp:
      for (int i = 0; i < 2; ++i) {
        fillPath(cr, polygonPath({{x + i * 70, g}, {x + 30 + i * 70, g - 44}, {x + 60 + i * 70, g}}),
                 palette::kCloth.shade.mix(dark, 0.3));
      }
      glow(cr, {x + 150, g - 8}, 24, palette::kFire.withAlpha(0.8));
      break;
    case Landmark::Butte:
      fillPath(cr, polygonPath({{x - 40, g}, {x, g - 130}, {x + 200, g - 134}, {x + 250, g}}), dark);
      break;
    // Landmarks painted by far() end up here, as does a stage without one.
    default:
      break;
  }
}

// Paints strictly from back to front: haze, distant land, hoodoos, nearer band, trees, water,
// dunes and last the landmark. Later layers hide the feet of earlier ones, so moving a step can
// leave props floating or buried.
Surface far(const Stage& s, const Look& look) {
  Surface out(kWidth, kHeight);
  cairo_t* cr = out.cr();
  Rng rng(s.seed * 31 + 2);
  // Counts up from the picture's bottom, as Ridge and fillRidge() expect, while farY() counts down
  // from the top for direct drawing. Screen height 360 is 200 here and row 120 in farY().
  const auto farHeight = [](double screenUp) { return screenUp - kFarBottom; };
  // Haze along the horizon, solid up to where the sky picture starts, so no
  // dip of the hills ever opens a gap between the two.
  fillLinear(cr, roundedRectPath(-2, farY(340), kWidth + 4, kHeight, 0), {0, farY(340)}, {0, farY(240)},
             {{0, look.skyLow}, {1, look.farHill.mix(look.skyLow, 0.5)}});
  // Distant band: mountains in the mountains and mesas, low hills elsewhere.
  Ridge distant = ridge(rng, farHeight(360), s.region == Region::Plains || s.region == Region::River ? 14 : 40, 2);
  // Its swing is at most 33, so this band stays between screen heights 267 and 333. The distant
  // ridge swings up to about 26 on plains and river and 73 in the other regions. Both ridges are
  // made for every region, which keeps the later random draws in step whichever branch follows.
  Ridge closer = ridge(rng, farHeight(300), 18, 3);
  if (s.region == Region::Mountains) {
    // Jagged peaks with snow caps.
    const auto peaks = [&](double x) {
      // The width is added because fillRidge() starts at x -8 and fmod keeps the sign of its
      // argument. With it, -8 becomes 1272, leaving 152 and t 0.95, the same as at the right edge;
      // without it t would be -0.05 and the slope would run the wrong way.
      const double t = std::fmod(x + kWidth, 160.0) / 160.0;
      // A triangle wave, 0 at the ends of each 160 pixel tooth and 70 in the middle, riding on the
      // distant ridge and lifted by 30.
      return distant.at(x) + 70 * (1 - std::abs(2 * t - 1)) + 30;
    };
    fillRidge(cr, kHeight, peaks, look.farHill);
    for (int i = 0; i < kWidth / 160 + 1; ++i) {
      // Peaks lie at x 80, 240, 400 and so on. These are multiples of 8, so fillRidge() samples
      // each tip exactly and the cap sits on it. The cap's corners drop 26 at 26 pixels out, where
      // the tooth alone has dropped 22.75.
      const double px = i * 160 + 80, top = kHeight - peaks(px);
      fillPath(cr, polygonPath({{px - 26, top + 26}, {px, top}, {px + 26, top + 26}, {px + 10, top + 20},
                                {px, top + 30}, {px - 12, top + 20}}), Color::hex(0xF4F8FC));
    }
  } else if (s.region == Region::Mesas || s.landmark == Landmark::Cliffs) {
    // Flat-topped buttes standing out of the plain.
    fillRidge(cr, kHeight, [&](double x) { return closer.at(x) - 10; }, look.farHill);
    for (int i = 0; i < 5; ++i) {
      const double bx = rng.range(0, kWidth), bw = rng.range(90, 200), bh = rng.range(60, 120);
      // The butte extends from x - 30 to x + bw + 30, so the reach has to grow with its width.
      wrapped(bx, bw + 40, [&](double x) {
        // For bh 100 the flat top is at row 90 on the left and 86 on the right, above a foot at
        // row 190.
        fillPath(cr, polygonPath({{x - 30, farY(290)}, {x, farY(290 + bh)}, {x + bw, farY(290 + bh + 4)},
                                  {x + bw + 30, farY(290)}}), look.farHill);
        fillPath(cr, roundedRectPath(x + 4, farY(290 + bh) , bw - 8, 6, 2), look.farHill.mix(palette::kWhite, 0.15));
      });
    }
  } else if (s.region == Region::Desert) {
    fillRidge(cr, kHeight, [&](double x) { return distant.at(x); }, look.farHill);
  } else {
    fillRidge(cr, kHeight, [&](double x) { return distant.at(x); }, look.farHill.mix(look.skyLow, 0.25));
  }
  if (s.landmark == Landmark::Hoodoos) {
    for (int i = 0; i < 12; ++i) {
      const double hx = rng.range(0, kWidth), hh = rng.range(50, 110);
      wrapped(hx, 20, [&](double x) {
        // The height hh + 20 cancels hh in the top edge, so each column ends at screen height 260.
        // That is below the nearer band's lowest possible dip of 267, and the band painted next
        // always hides the foot.
        fillPath(cr, roundedRectPath(x - 8, farY(280 + hh), 16, hh + 20, 7), look.farHill.mix(palette::kOutline, 0.2));
        fillPath(cr, ellipsePath(x, farY(282 + hh), 14, 7), look.farHill.mix(palette::kWhite, 0.1));
      });
    }
  }
  // The nearer band, solid down to the bottom (the ground hides its foot).
  fillRidge(cr, kHeight, [&](double x) { return closer.at(x); }, look.nearHill);
  // Trees, cacti or pines along the nearer band.
  const Color dots = look.nearHill.mix(palette::kOutline, 0.3);
  const int count = s.region == Region::Mountains ? 40 : (s.landmark == Landmark::Trees ? 26 : 10);
  for (int i = 0; i < count; ++i) {
    const double tx = rng.range(0, kWidth);
    // Plants stand 6 below the crest, so their feet do not hover on a slope. The level is worked
    // out once from tx, and the wrapped copy reuses it.
    const double base = kHeight - closer.at(tx) + 6;
    wrapped(tx, 30, [&](double x) {
      if (s.region == Region::Mountains) {
        fillPath(cr, polygonPath({{x - 10, base}, {x, base - 36}, {x + 10, base}}), dots);
      } else if (s.region == Region::Desert || s.region == Region::Mesas) {
        fillPath(cr, roundedRectPath(x - 3, base - 22, 6, 22, 3), dots);
        fillPath(cr, roundedRectPath(x - 10, base - 16, 4, 10, 2), dots);
      } else {
        fillPath(cr, circlePath(x, base - 14, 12), dots);
        fillPath(cr, roundedRectPath(x - 2, base - 6, 4, 8, 1), dots);
      }
    });
  }
  if (s.region == Region::River) {
    // The water lies between screen heights 238 and 250. The battle ground in front rises to about
    // 241 at most, so the upper part of the strip stays in view.
    fillPath(cr, polygonPath({{0, farY(250)}, {kWidth, farY(250)}, {kWidth, farY(238)}, {0, farY(238)}}),
             Color::hex(0x8CC8E8).withAlpha(0.85));
  }
  if (s.landmark == Landmark::Birds) {
    for (int i = 0; i < 6; ++i) {
      const double bx = rng.range(0, kWidth), by = farY(rng.range(380, 460));
      strokeOutline(cr, [=](cairo_t* k) {
        cairo_move_to(k, bx - 10, by);
        cairo_curve_to(k, bx - 6, by - 6, bx - 2, by - 6, bx, by);
        cairo_curve_to(k, bx + 2, by - 6, bx + 6, by - 6, bx + 10, by);
      }, 2.5, palette::kOutline.withAlpha(0.8));
    }
  }
  if (s.landmark == Landmark::Dunes) {
    // Its mean is 20 below the nearer band's, but the swing of up to about 48 lets it rise over
    // that band in places and cover the feet of the cacti painted before it.
    const Ridge dune = ridge(rng, farHeight(280), 26, 4);
    fillRidge(cr, kHeight, [&](double x) { return dune.at(x); }, look.nearHill.mix(palette::kWhite, 0.12));
  }
  // closer gives heights above the picture's bottom, so kFarBottom is added to make the screen
  // height landmark() expects, and 6 sinks the foot into the hill. With x from 300 to 800 even the
  // widest landmark, the trestle, spans only about 100 to 1154 and needs no wrapping.
  landmark(cr, s, look, rng.range(300, 800), closer.at(500) + kFarBottom - 6);
  return out;
}

// --- battle.png: the ground --------------------------------------------------------

Surface ground(const Stage& s, const Look& look) {
  Surface out(kWidth, kHeight);
  cairo_t* cr = out.cr();
  Rng rng(s.seed * 31 + 3);
  // This picture starts at the bottom of the screen, so kHorizon serves directly as a height in
  // it. The edge swings by at most about 9 around it.
  const Ridge edge = ridge(rng, kHorizon, 5, 5);
  // The land, lit towards the horizon, and the road the wagon drives on.
  fillLinear(cr, [&](cairo_t* k) {
    cairo_move_to(k, -8, kHeight + 2);
    for (double x = -8; x < kWidth + 8; x += 8) cairo_line_to(k, x, kHeight - edge.at(x));
    cairo_line_to(k, kWidth + 8, kHeight - edge.at(kWidth + 8));
    cairo_line_to(k, kWidth + 8, kHeight + 2);
    cairo_close_path(k);
  }, {0, kHeight - kHorizon}, {0, kHeight},
     {{0, look.ground.light}, {0.35, look.ground.base}, {1, look.ground.shade}});
  // The road covers screen heights 92 to 176, which contains the 100 to 170 where the fighters
  // stand. Moving it means moving the fighters' range too.
  const double roadTop = kHeight - 176, roadBottom = kHeight - 92;
  fillLinear(cr, roundedRectPath(-10, roadTop, kWidth + 20, roadBottom - roadTop, 0), {0, roadTop}, {0, roadBottom},
             {{0, look.road.mix(look.ground.base, 0.4)}, {0.2, look.road}, {1, look.road.mix(look.ground.shade, 0.3)}});
  // Wheel ruts and stones on the road.
  for (double y : {roadTop + 26, roadBottom - 22}) {
    fillPath(cr, roundedRectPath(-10, y, kWidth + 20, 4, 2), look.road.mix(palette::kOutline, 0.25));
  }
  for (int i = 0; i < 60; ++i) {
    const double x = rng.range(0, kWidth), y = rng.range(roadTop + 4, roadBottom - 4), r = rng.range(2, 4.5);
    // The widest stone reaches 4.5 * 1.4 = 6.3 to each side, inside the reach of 8.
    wrapped(x, 8, [&](double px) { fillPath(cr, ellipsePath(px, y, r * 1.4, r), look.road.mix(palette::kOutline, 0.35)); });
  }
  // Texture: tufts or pebbles on the land above and below the road.
  for (int i = 0; i < 160; ++i) {
    // Even passes go above the road and odd ones below, 80 each. Colour goes by threes, so both
    // sides get light and dark marks.
    const bool above = i % 2 == 0;
    const double x = rng.range(0, kWidth);
    // The upper range starts at row 102, while the land's edge dips no lower than about row 97, so
    // every tuft is rooted on land. The road lies outside both ranges.
    const double y = above ? rng.range(kHeight - kHorizon + 14, roadTop - 6) : rng.range(roadBottom + 6, kHeight - 4);
    const Color c = (i % 3 == 0 ? look.ground.light : look.ground.shade).withAlpha(0.8);
    wrapped(x, 10, [&](double px) {
      if (s.region == Region::Plains || s.region == Region::River || s.region == Region::Mountains) {
        fillPath(cr, polygonPath({{px - 4, y}, {px - 1, y - 9}, {px + 1, y}, {px + 3, y - 7}, {px + 5, y}}), c);
      } else {
        fillPath(cr, ellipsePath(px, y, 4, 2), c);
      }
    });
  }
  if (s.region == Region::River) {
    // A shallow ford across the bottom of the road.
    fillLinear(cr, roundedRectPath(-10, kHeight - 60, kWidth + 20, 60, 0), {0, kHeight - 60}, {0, kHeight},
               {{0, Color::hex(0x9AD0E8)}, {1, Color::hex(0x4A8EC0)}});
    // The water covers screen heights 0 to 60 and is painted after the tufts, hiding those below
    // its surface. These pale streaks come later still, to lie on top.
    for (int i = 0; i < 24; ++i) {
      const double x = rng.range(0, kWidth), y = rng.range(kHeight - 54, kHeight - 8);
      wrapped(x, 30, [&](double px) {
        fillPath(cr, roundedRectPath(px - 20, y, 40, 3, 1.5), palette::kWhite.withAlpha(0.6));
      });
    }
  }
  if (s.region == Region::Mountains) {
    for (int i = 0; i < 20; ++i) {
      // The lowest patch is centred at row 134 and reaches down to 140, so the snow stops short of
      // the road at 144.
      const double x = rng.range(0, kWidth), y = rng.range(kHeight - kHorizon + 10, roadTop - 10);
      wrapped(x, 40, [&](double px) { fillPath(cr, ellipsePath(px, y, 34, 6), Color::hex(0xF4F8FC).withAlpha(0.9)); });
    }
  }
  return out;
}

// --- near.png: the foreground ------------------------------------------------------

Surface nearLayer(const Stage& s, const Look& look) {
  Surface out(kWidth, kNearHeight);
  cairo_t* cr = out.cr();
  Rng rng(s.seed * 31 + 4);
  const double h = kNearHeight;
  // A low lip of earth along the bottom edge.
  const Ridge lip = ridge(rng, 16, 6, 6);
  // The lip is between 5 and 27 high, so it never breaks along the bottom. It is painted before
  // the props, which therefore stand in front of it.
  fillRidge(cr, kNearHeight, [&](double x) { return lip.at(x); }, look.prop.shade.mix(palette::kOutline, 0.3));
  // Sparse props, outlined like sprites; none stands taller than 110, and
  // most are low so the fighters behind stay in view.
  const int count = 9;
  for (int i = 0; i < count; ++i) {
    // Each prop keeps to its own slot, about 142 wide, and to the middle 80 percent of it, so
    // neighbours are at least 28 apart. The sum in brackets is a double, so dividing by count
    // loses nothing.
    const double x = (i + rng.range(0.1, 0.9)) * kWidth / count;
    // Drawn even for the mesas, which ignore it. The last else in each region takes whatever kinds
    // are not named, so plains show a bush for kind 0 as well as kind 2.
    const int kind = static_cast<int>(rng.next() * 3);
    wrapped(x, 60, [&](double px) {
      switch (s.region) {
        case Region::Plains:
        case Region::River:
          if (kind == 0 && s.region == Region::River) {
            for (int j = 0; j < 5; ++j) {
              // The reeds are 60, 72, 84, 60 and 72 high. The middle one is the tallest and leans
              // to px - 2, exactly where the head below is placed, from 66 up to 84.
              part(cr, capsulePath({px + j * 7 - 14, h}, {px + j * 7 - 16 + (j % 2) * 4, h - 60 - j % 3 * 12}, 2.5),
                   look.prop, {1, 0.5}, kOutlineSmall);
            }
            part(cr, capsulePath({px - 2, h - 66}, {px - 2, h - 84}, 4), palette::kLeather, {1, 0.5}, kOutlineSmall);
          } else if (kind == 1) {
            part(cr, roundedRectPath(px - 6, h - 74, 12, 74, 3), palette::kWood, {3, 1}, kOutline);  // fence post
            part(cr, roundedRectPath(px - 40, h - 60, 80, 8, 3), palette::kWood, {2, 1}, kOutlineSmall);
          } else {
            part(cr, smoothPath({{px - 34, h}, {px - 20, h - 30}, {px, h - 40}, {px + 22, h - 28}, {px + 34, h}}, 0.8),
                 look.prop, {5, 2}, kOutline);
          }
          break;
        case Region::Desert:
          if (kind == 0) {
            part(cr, roundedRectPath(px - 10, h - 100, 20, 100, 10), palette::kCactus, {5, 2}, kOutline);
            part(cr, smoothPath({{px - 10, h - 50}, {px - 30, h - 54}, {px - 30, h - 76}, {px - 22, h - 78}, {px - 20, h - 62},
                                 {px - 10, h - 60}}, 0.5),
                 palette::kCactus, {3, 1}, kOutline);
          } else if (kind == 1 && s.landmark == Landmark::Windmill) {
            part(cr, ellipsePath(px, h - 18, 22, 14), palette::kCloth, {4, 1.5}, kOutline);  // a skull
            fillPath(cr, circlePath(px - 8, h - 20, 4), palette::kInk);
            fillPath(cr, circlePath(px + 6, h - 20, 4), palette::kInk);
          } else {
            part(cr, smoothPath({{px - 30, h}, {px - 16, h - 26}, {px + 10, h - 30}, {px + 28, h}}, 0.8), look.prop,
                 {4, 1.5}, kOutline);
          }
          break;
        case Region::Mesas:
          part(cr, smoothPath({{px - 40, h}, {px - 30, h - 34}, {px - 4, h - 48}, {px + 26, h - 30}, {px + 40, h}}, 0.6),
               look.prop, {6, 2}, kOutline);
          break;
        case Region::Mountains:
          if (kind == 0) {
            part(cr, roundedRectPath(px - 5, h - 30, 10, 30, 2), palette::kDarkWood, {2, 1}, kOutlineSmall);
            // Tiers go from the bottom up, with half widths of 30, 24 and 18. Each base sits 18
            // below the tip of the tier before it, so the later tier covers that tip.
            for (int j = 0; j < 3; ++j) {
              part(cr, polygonPath({{px - 30 + j * 6, h - 26 - j * 26}, {px, h - 70 - j * 26}, {px + 30 - j * 6, h - 26 - j * 26}}),
                   look.prop, {4, 1.5}, kOutline);
            }
          } else {
            part(cr, smoothPath({{px - 36, h}, {px - 22, h - 36}, {px + 8, h - 42}, {px + 34, h}}, 0.7), palette::kGrey,
                 {5, 2}, kOutline);
            fillPath(cr, ellipsePath(px - 6, h - 38, 18, 5), Color::hex(0xF4F8FC));
          }
          break;
      }
    });
  }
  return out;
}

void addStages(AssetSet& a) {
  // Each stage yields four pictures under its folder, such as "map/dustwater/back.png". The four
  // calls share only the stage and its Look, and each seeds its own Rng, so their order does not
  // affect the result.
  for (const Stage& s : stages()) {
    const Look look = lookOf(s.region);
    const std::string dir = s.folder;
    a.addPicture(dir + "/back.png", back(s, look));
    a.addPicture(dir + "/far0.png", far(s, look));
    a.addPicture(dir + "/battle.png", ground(s, look));
    a.addPicture(dir + "/near.png", nearLayer(s, look));
  }
}

}  // namespace

// Passes the function itself, so no stage is painted by this line.
void registerStageRecipes(Registry& registry) { registry.add("stages.backgrounds", addStages); }

}  // namespace assetgen

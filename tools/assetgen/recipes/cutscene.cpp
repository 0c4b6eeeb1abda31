// Opening cut-scene recipes: three full-screen pictures telling how the wagon
// sets out — the town at sundown, raiders on the ridge, the wagon at full
// gallop. Drawn wider than the design space (1138 x 640, a 16:9 screen at the
// design height) so wide screens see no border; what matters sits in the
// middle 960. Saved as JPEG, the form the game loads them in.
#include <cmath>
#include <numbers>
#include <vector>

#include "assetgen/core/JpegWriter.h"
#include "assetgen/core/Palette.h"
#include "assetgen/core/Rng.h"
#include "assetgen/core/Surface.h"
#include "assetgen/draw/Landscape.h"
#include "assetgen/draw/Shapes.h"
#include "assetgen/draw/Style.h"
#include "assetgen/recipes/Recipes.h"

namespace assetgen {

namespace {

constexpr double kPi = std::numbers::pi;
// The middle 960 units run from x = 89 to x = 1049, since (1138 - 960) / 2 = 89. Anything placed
// outside that range may be lost on a narrower screen.
constexpr int kWidth = 1138;
constexpr int kHeight = 640;
constexpr int kJpegQuality = 90;

// Local materials: the chestnut horse, denim and shadowed town paint.
constexpr Tone kHorse{Color::hex(0x9A5A2C), Color::hex(0x6A3818), Color::hex(0xC8824A)};
constexpr Tone kDenim{Color::hex(0x3E5678), Color::hex(0x2A3C56), Color::hex(0x5E7AA0)};
constexpr Tone kPaintRed{Color::hex(0x8E3A32), Color::hex(0x63251F), Color::hex(0xB2584A)};
constexpr Tone kPaintBlue{Color::hex(0x4A5E7E), Color::hex(0x33425C), Color::hex(0x6A80A0)};
constexpr Tone kPaintSand{Color::hex(0xA47A52), Color::hex(0x7A5636), Color::hex(0xC89A6E)};

// How a figure is painted: sticker-style, or as a flat silhouette against
// a bright sky (the raiders), with a thin rim of the sky's light on top.
struct Ink {
  bool silhouette = false;
  // fill and rim are read only when silhouette is set. In that mode the tone and shade given to
  // piece are ignored, so callers may pass the same materials either way.
  Color fill = palette::kInk;
  Color rim = palette::kFire;
};

// Sticker mode hands straight over to part. Silhouette mode clips to the shape, floods it with the
// rim colour, then fills the same shape again a little lower in ink, so rim colour survives only
// along edges that face up.
void piece(cairo_t* cr, const Ink& ink, const PathFn& path, const Tone& tone, Shade shade = {5, 2}) {
  if (!ink.silhouette) {
    part(cr, path, tone, shade);
    return;
  }
  cairo_save(cr);
  cairo_new_path(cr);
  path(cr);
  cairo_clip(cr);
  setColor(cr, ink.rim);
  cairo_paint(cr);
  double dx = 0, dy = 2.5;  // the rim: light from the sky behind, on the top edge
  // Turns 2.5 device units into the current space, so the rim keeps one thickness whatever the
  // figure's scale. Under a scale of 0.5, for example, dy becomes 5.
  cairo_device_to_user_distance(cr, &dx, &dy);
  cairo_new_path(cr);
  // The clip was fixed before this shift and stays where it was; only the path built next moves
  // down. The outer restore undoes both the shift and the clip, which could not be widened again
  // otherwise.
  cairo_translate(cr, dx, dy);
  path(cr);
  setColor(cr, ink.fill);
  cairo_fill(cr);
  cairo_restore(cr);
}

// The round caps reach half the width beyond a and b. cairo_move_to only starts a new subpath, so
// the current path must be empty on entry or its remains are stroked too.
void line(cairo_t* cr, Point a, Point b, double width, const Color& c) {
  cairo_save(cr);
  setColor(cr, c);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, a.x, a.y);
  cairo_line_to(cr, b.x, b.y);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// ---- land and sky ----

void sky(cairo_t* cr, double horizonY, const std::vector<GradientStop>& stops, int stars, uint64_t seed) {
  paintVertical(cr, 0, horizonY, stops);
  // The stars draw from their own generator, so changing their number leaves the mesas, scrub and
  // smoke of the scene where they were.
  Rng rng(seed);
  for (int i = 0; i < stars; ++i) {
    const double x = rng.range(0, kWidth);
    const double y = rng.range(0, horizonY * 0.4);
    // Stars fade towards the bottom of their band, the top 40% of the sky. With the horizon at 430
    // the band is 172 high, so a star at y = 86 gets a fade of 0.5 and an alpha of 0.2 + 0.3 *
    // rng.next().
    const double fade = 1 - y / (horizonY * 0.4);
    fillPath(cr, circlePath(x, y, rng.range(0.6, 1.6)), palette::kCream.withAlpha(0.2 + 0.6 * fade * rng.next()));
  }
}

void sun(cairo_t* cr, Point at, double radius) {
  // The wide halo goes under the disc and the white bloom over it, so the disc's edge melts into
  // the sky. A radius of 54 gives a halo of 270 and a bloom of about 92.
  glow(cr, at, radius * 5, palette::kHorizon.withAlpha(0.55));
  fillPath(cr, circlePath(at.x, at.y, radius), palette::kSun);
  glow(cr, at, radius * 1.7, palette::kWhite.withAlpha(0.35));
}

// A flat-topped mesa range standing on baseY, as one silhouette.
PathFn mesas(Rng& rng, double baseY, double minH, double maxH, double minW, double maxW) {
  // Gaps up to 70 and sides up to 24 wide, nothing kept clear.
  return mesaRangePath(rng, {kWidth, kHeight, baseY, minH, maxH, minW, maxW});
}

void ground(cairo_t* cr, double topY, const Color& far, const Color& near) {
  // The rectangle overshoots the frame by 10 at the left, right and bottom, so no edge of it
  // shows. The gradient itself ends at the frame's bottom, where the near colour is reached.
  fillLinear(cr, roundedRectPath(-10, topY, kWidth + 20, kHeight - topY + 10, 0), {0, topY}, {0, kHeight},
             {{0, far}, {1, near}});
}

// Low scrub scattered over the flats, smaller towards the horizon.
void scrub(cairo_t* cr, Rng& rng, double topY, int count, const Color& c) {
  for (int i = 0; i < count; ++i) {
    // Squaring t crowds the scrub towards the horizon and shrinks it there, which gives depth.
    // With topY at 440, t = 0.5 puts a tuft at y = 493.5 with size 3.25, while t near 1 gives y
    // near 636 and size near 8.5.
    const double t = rng.next();
    const double y = topY + 6 + t * t * (kHeight - topY - 10);
    const double size = 1.5 + 7 * t * t;
    fillPath(cr, ellipsePath(rng.range(0, kWidth), y, size * 1.6, size * 0.5), c);
  }
}

// Darkens the frame's edges around a centre at (569, 352). Call it last and in untransformed frame
// space, as it paints over whatever is already there. The picture is untouched within a radius of
// about 269, and full strength is due at about 774. The top corners lie about 669 out, so they get
// roughly 0.79 of strength: 0.36 when strength is 0.45.
void vignette(cairo_t* cr, double strength) {
  cairo_pattern_t* shade = cairo_pattern_create_radial(kWidth / 2.0, kHeight * 0.55, kHeight * 0.42, kWidth / 2.0,
                                                       kHeight * 0.55, kWidth * 0.68);
  cairo_pattern_add_color_stop_rgba(shade, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(shade, 1, palette::kMask.r, palette::kMask.g, palette::kMask.b, strength);
  cairo_set_source(cr, shade);
  cairo_paint(cr);
  // The context holds its own reference to its source, so this gives up only the one taken at
  // creation. Without it the pattern would leak.
  cairo_pattern_destroy(shade);
}

// x is the middle of the trunk and groundY its foot; the other sizes follow from height. At a
// height of 210 the trunk radius is 15.75 and the arms reach 46.2 to each side, the left one
// branching off higher than the right.
void saguaro(cairo_t* cr, double x, double groundY, double height) {
  const double r = height * 0.075;
  fillPath(cr, ellipsePath(x + r, groundY, r * 3, r * 0.7), palette::kMesaNear.withAlpha(0.45));
  for (double side : {-1.0, 1.0}) {
    const double y = groundY - height * (side < 0 ? 0.6 : 0.45);
    const double reach = height * 0.22;
    part(cr, barPath({x, y}, {x + side * reach, y}, r * 0.75), palette::kCactus, {r * 0.5, 2});
    part(cr, capsulePath({x + side * reach, y}, {x + side * reach, y - height * 0.25}, r * 0.75), palette::kCactus,
         {r * 0.5, 2});
    // An unshaded disc hides the seam where the arm's level and upright parts overlap at the
    // elbow. It is 1.5 smaller than the arm's radius, so the arm's own edge stays visible.
    fillPath(cr, circlePath(x + side * reach, y, r * 0.75 - 1.5), palette::kCactus.base);
  }
  // The trunk comes after both arms so that it covers their inner ends.
  part(cr, capsulePath({x, groundY}, {x, groundY - height}, r), palette::kCactus, {r * 0.6, 2.5});
  line(cr, {x + r * 0.35, groundY - 4}, {x + r * 0.35, groundY - height + r * 0.6}, 1.5, palette::kCactus.shade);
}

// x is the rock's left foot, not its middle, and y is its base line. The outline rises to y - h at
// 45% of the width.
void rock(cairo_t* cr, double x, double y, double w, double h) {
  part(
      cr,
      polygonPath({{x, y}, {x + w * 0.1, y - h * 0.7}, {x + w * 0.45, y - h}, {x + w * 0.85, y - h * 0.8}, {x + w, y}}),
      Tone{palette::kMesaMid, palette::kMesaNear, palette::kMesaMid.mix(palette::kSkyLow, 0.5)}, {w * 0.15, 2.5});
}

// ---- the horse, the wagon and the hero (local frames: feet on y = 0, facing right) ----

enum class Gait { Standing, Gallop };

// Parts are painted from the far side to the near side, so the order of the calls decides what
// overlaps what. The gait swaps the leg joints and the tail, and shifts neck and head through lift
// and reach.
void horse(cairo_t* cr, const Ink& ink, Gait gait) {
  const bool gallop = gait == Gait::Gallop;
  // The far legs use the coat's shade as their base colour, which sets them back behind the near
  // legs. In silhouette the tones are ignored and both pairs look alike.
  const Tone far{kHorse.shade, kHorse.shade.mix(palette::kInk, 0.35), kHorse.base};
  // Joints run from the hip down to the hoof: two make a straight leg, three a bent one. The list
  // must not be empty, because the hoof is placed at its last entry.
  const auto leg = [&](const Tone& tone, std::vector<Point> joints) {
    for (size_t i = 0; i + 1 < joints.size(); ++i)
      piece(cr, ink, capsulePath(joints[i], joints[i + 1], 7.5), tone, {3, 1.5});
    const Point hoof = joints.back();
    // The hoof's lower edge lies 4 below the last joint. Standing legs end at y = -4, so their
    // hooves rest exactly on y = 0; at the gallop the joints end at -8 or higher, and no hoof
    // touches the ground.
    piece(cr, ink, roundedRectPath(hoof.x - 8, hoof.y - 6, 17, 10, 3), palette::kDarkWood, {2, 1});
  };
  // Far legs, then tail and body, then the near legs.
  if (gallop) {
    leg(far, {{50, -82}, {92, -58}, {112, -70}});
    leg(far, {{-48, -82}, {-92, -44}, {-112, -28}});
  } else {
    leg(far, {{52, -82}, {58, -4}});
    leg(far, {{-46, -82}, {-54, -4}});
  }
  const PathFn tail = gallop ? polygonPath({{-66, -116}, {-112, -126}, {-150, -108}, {-118, -104}, {-70, -98}})
                             : polygonPath({{-66, -116}, {-96, -112}, {-104, -56}, {-88, -70}, {-72, -100}});
  piece(cr, ink, tail, palette::kDarkWood, {4, 1.5});
  piece(cr, ink, ellipsePath(0, -96, 74, 34), kHorse, {7, 2.5});
  const double lift = gallop ? 12 : 0;  // at the gallop the head reaches forward
  // The rein curve in wagonAndHorse repeats these 16 and 12 offsets as plain numbers. Change them
  // in both places, or the reins will miss the bridle at the gallop.
  const double reach = gallop ? 16 : 0;
  // Only the two upper corners move with the gait. The lower two stay on the body, so the neck
  // stretches forward instead of coming away from it.
  piece(cr, ink, polygonPath({{36, -118}, {62 + reach, -170 + lift}, {90 + reach, -160 + lift}, {74, -90}}), kHorse,
        {5, 2});
  piece(cr, ink, polygonPath({{34, -116}, {58 + reach, -174 + lift}, {70 + reach, -172 + lift}, {46, -110}}),
        palette::kDarkWood, {2, 1});
  piece(cr, ink, polygonPath({{64 + reach, -176 + lift}, {70 + reach, -196 + lift}, {80 + reach, -174 + lift}}), kHorse,
        {2, 1});
  piece(cr, ink, capsulePath({72 + reach, -166 + lift}, {116 + reach, -140 + lift}, 14), kHorse, {4, 2});
  // The eye, nostril and bridle are painted directly, not through piece, so they would show up in
  // colour on a flat silhouette unless skipped here.
  if (!ink.silhouette) {
    fillPath(cr, circlePath(86 + reach, -160 + lift, 2.8), palette::kInk);
    fillPath(cr, circlePath(118 + reach, -140 + lift, 2.2), palette::kInk);
    // Bridle.
    line(cr, {84 + reach, -148 + lift}, {104 + reach, -160 + lift}, 3, palette::kLeather.shade);
  }
  if (gallop) {
    leg(kHorse, {{40, -84}, {80, -40}, {96, -12}});
    leg(kHorse, {{-56, -84}, {-40, -44}, {-62, -8}});
  } else {
    leg(kHorse, {{40, -84}, {44, -4}});
    leg(kHorse, {{-58, -84}, {-64, -4}});
  }
}

// turn is in radians. Ten spokes repeat each pi / 5, about 0.628, so a turn of 0.9 looks the same
// as one of about 0.272.
void wheel(cairo_t* cr, double cx, double cy, double r, double turn, bool blur) {
  if (blur)
    for (int i = 0; i < 3; ++i) {
      cairo_save(cr);
      setColor(cr, palette::kCream.withAlpha(0.35));
      cairo_set_line_width(cr, 3);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      // Three arcs on the upper left suggest spin, each spanning 81 degrees and starting 36
      // degrees after the one before. For r = 48 their radii are about 21.6, 30.2 and 38.9. They
      // are painted first, so the spokes and rim lie over them.
      cairo_arc(cr, cx, cy, r * (0.45 + 0.18 * i), kPi * (0.9 + 0.2 * i), kPi * (1.35 + 0.2 * i));
      cairo_stroke(cr);
      cairo_restore(cr);
    }
  for (int i = 0; i < 10; ++i) {
    const double a = turn + i * kPi / 5;
    // Spokes end at r - 6 while the rim's inner edge is at r - 8, so their ends run 2 units under
    // the rim. The rim and hub painted next cover both ends.
    part(cr, barPath({cx, cy}, {cx + std::cos(a) * (r - 6), cy + std::sin(a) * (r - 6)}, 2.6), palette::kWood, {1, 0.5},
         2);
  }
  part(cr, ringPath(cx, cy, r, r - 8), palette::kDarkWood, {3, 1.5});
  part(cr, circlePath(cx, cy, r * 0.22), palette::kBrass, {3, 1.5});
  fillPath(cr, circlePath(cx, cy, r * 0.08), palette::kBrass.shade);
}

// Standing, facing right, a rifle slung across the back.
void heroStanding(cairo_t* cr, const Ink& ink) {
  // The rifle goes in first so that the coat hides its middle and only the barrel's upper part
  // shows above the shoulder. The rest follows from back to front, ending with the near arm and
  // hand.
  piece(cr, ink, barPath({-24, -206}, {-8, -96}, 3.5), palette::kSteel, {1.5, 1});
  piece(cr, ink, barPath({-8, -96}, {-4, -70}, 6), palette::kWood, {2, 1});
  piece(cr, ink, barPath({-8, -84}, {-14, -10}, 8.5), kDenim, {3, 1.5});
  piece(cr, ink, barPath({8, -84}, {14, -10}, 8.5), kDenim, {3, 1.5});
  piece(cr, ink, roundedRectPath(-28, -16, 26, 16, 5), palette::kDarkWood, {3, 1});
  piece(cr, ink, roundedRectPath(2, -16, 28, 16, 5), palette::kDarkWood, {3, 1});
  // The long coat, its tails open over the legs.
  piece(cr, ink,
        polygonPath({{-22, -152},
                     {20, -152},
                     {26, -96},
                     {34, -46},
                     {16, -52},
                     {10, -92},
                     {-12, -92},
                     {-22, -48},
                     {-36, -44},
                     {-28, -96}}),
        palette::kLeather, {6, 2});
  piece(cr, ink, barPath({-27, -100}, {25, -100}, 4.5), palette::kDarkWood, {2, 1});
  piece(cr, ink, roundedRectPath(-4, -106, 11, 12, 2), palette::kBrass, {2, 1});
  piece(cr, ink, polygonPath({{-14, -154}, {16, -154}, {8, -136}, {-4, -132}}), palette::kRed, {3, 1});
  piece(cr, ink, circlePath(3, -168, 15), palette::kSkin, {4, 1.5});
  piece(cr, ink, circlePath(18, -165, 5), palette::kSkin, {2, 1});
  if (!ink.silhouette) fillPath(cr, circlePath(11, -171, 2.2), palette::kInk);
  piece(cr, ink, polygonPath({{-14, -180}, {-10, -204}, {16, -204}, {20, -180}}), palette::kLeather, {4, 1.5});
  // The brim follows the crown and is centred on the crown's lower edge, which it hides.
  piece(cr, ink, ellipsePath(3, -180, 34, 7), palette::kLeather, {3, 1.5});
  piece(cr, ink, capsulePath({16, -146}, {28, -104}, 7), palette::kLeather, {3, 1.5});
  piece(cr, ink, circlePath(29, -99, 6.5), palette::kSkin, {2, 1});
}

// On the driver's seat (origin on the seat), aiming forward; the scarf
// streams back in the wind.
void heroAiming(cairo_t* cr, double flash) {
  // A default Ink means the driver is painted in sticker style only. That is why the eye, the glow
  // and the muzzle star below need no silhouette check.
  const Ink ink;
  piece(cr, ink, polygonPath({{-6, -58}, {-48, -74}, {-60, -62}, {-44, -56}, {-56, -46}, {-8, -48}}), palette::kRed,
        {3, 1});
  piece(cr, ink, barPath({0, -4}, {26, -6}, 9), kDenim, {3, 1.5});
  piece(cr, ink, barPath({26, -6}, {30, 26}, 8), kDenim, {3, 1.5});
  piece(cr, ink, roundedRectPath(22, 20, 26, 14, 5), palette::kDarkWood, {2, 1});
  piece(cr, ink, polygonPath({{-14, -60}, {12, -62}, {22, 0}, {-18, 2}}), palette::kLeather, {5, 2});
  piece(cr, ink, circlePath(10, -76, 15), palette::kSkin, {4, 1.5});
  fillPath(cr, circlePath(19, -79, 2.2), palette::kInk);
  cairo_save(cr);
  // The hat is drawn around the middle of its brim so that it tilts about that point. With y
  // pointing down, -0.12 radians lifts the front brim by about 7 degrees.
  cairo_translate(cr, 10, -88);
  cairo_rotate(cr, -0.12);
  piece(cr, ink, polygonPath({{-16, 0}, {-12, -22}, {14, -22}, {18, 0}}), palette::kLeather, {4, 1.5});
  piece(cr, ink, ellipsePath(0, 0, 34, 7), palette::kLeather, {3, 1.5});
  cairo_restore(cr);
  // The rifle, shouldered and level.
  piece(cr, ink, polygonPath({{-10, -48}, {14, -56}, {20, -46}, {-6, -36}}), palette::kWood, {2, 1});
  piece(cr, ink, roundedRectPath(16, -58, 22, 11, 2), palette::kBrass, {2, 1});
  piece(cr, ink, barPath({36, -54}, {104, -56}, 3.5), palette::kSteel, {1.5, 1});
  piece(cr, ink, barPath({40, -49}, {76, -50}, 3.5), palette::kWood, {1.5, 1});
  // Both arms and the forward hand come after the rifle, so they lie over its stock and barrel.
  piece(cr, ink, capsulePath({6, -52}, {22, -48}, 6.5), palette::kLeather, {2, 1});
  piece(cr, ink, capsulePath({14, -56}, {60, -52}, 6.5), palette::kLeather, {2, 1});
  piece(cr, ink, circlePath(62, -51, 6.5), palette::kSkin, {2, 1});
  // flash scales the glow and the star together, and 0 leaves both out. At 1 the glow has radius
  // 46 and the star 22, centred just past the barrel's end at x = 104.
  if (flash > 0) {
    glow(cr, {112, -56}, 46 * flash, palette::kFireCore.withAlpha(0.85));
    part(cr, starPath(114, -56, 22 * flash, 8 * flash, 5, kPi / 2), palette::kFlame, {3, 1}, 2);
  }
}

// The covered wagon with its horse ahead of it (origin below the wagon's middle).
void wagonAndHorse(cairo_t* cr, Gait gait, bool driver, double wheelTurn) {
  const bool gallop = gait == Gait::Gallop;
  const Ink ink;
  // The shaft ends at x = 210, under the horse's body, which starts at 262 - 74 = 188. It has to
  // be painted before the horse for that end to be hidden.
  piece(cr, ink, barPath({86, -62}, {210, -92}, 4.5), palette::kDarkWood, {2, 1});
  cairo_save(cr);
  cairo_translate(cr, 262, 0);
  horse(cr, ink, gait);
  cairo_restore(cr);
  // The bonnet and its hoops.
  const PathFn bonnet = [](cairo_t* c) {
    cairo_new_sub_path(c);
    cairo_move_to(c, -116, -110);
    cairo_curve_to(c, -128, -168, -104, -212, -62, -214);
    cairo_line_to(c, 36, -212);
    cairo_curve_to(c, 76, -210, 96, -168, 82, -110);
    cairo_close_path(c);
  };
  // The bonnet and its hoops reach down to about y = -110, while the wagon box painted later
  // starts at -116. The box therefore covers their lower ends.
  piece(cr, ink, bonnet, palette::kCloth, {9, 3});
  for (double x : {-62.0, -14.0, 34.0}) {
    cairo_save(cr);
    setColor(cr, palette::kCloth.shade);
    cairo_set_line_width(cr, 4);
    cairo_move_to(cr, x - 6, -112);
    cairo_curve_to(cr, x - 10, -160, x - 4, -200, x, -212);
    cairo_stroke(cr);
    cairo_restore(cr);
  }
  // Sacks and a barrel peeking out of the front.
  piece(cr, ink, ellipsePath(66, -124, 20, 16), palette::kParchment, {4, 1.5});
  piece(cr, ink, roundedRectPath(-124, -116, 218, 60, 5), palette::kWood, {7, 2});
  for (double y : {-96.0, -76.0}) line(cr, {-118, y}, {88, y}, 2.5, palette::kWood.shade);
  for (Point stud : {Point{-114, -106}, Point{84, -106}, Point{-114, -66}, Point{84, -66}})
    part(cr, circlePath(stud.x, stud.y, 4), palette::kBrass, {1.5, 1}, 2);
  piece(cr, ink, roundedRectPath(84, -132, 46, 12, 3), palette::kDarkWood, {3, 1});
  piece(cr, ink, barPath({88, -132}, {84, -168}, 4), palette::kDarkWood, {2, 1});
  piece(cr, ink, barPath({112, -118}, {146, -90}, 4), palette::kDarkWood, {2, 1});
  if (driver) {
    cairo_save(cr);
    // The seat plank spans x = 84 to 130 with its top at y = -132, so this puts the driver's
    // origin at about the middle of its upper face.
    cairo_translate(cr, 108, -132);
    heroAiming(cr, gallop ? 1.0 : 0.0);
    cairo_restore(cr);
    // Reins from the seat to the bridle.
    cairo_save(cr);
    setColor(cr, palette::kLeather.shade);
    cairo_set_line_width(cr, 2.5);
    cairo_move_to(cr, 120, -170);
    // The end point is the horse's offset of 262 plus 86, which lands on the bridle line drawn in
    // horse. The gallop terms match reach and lift there.
    cairo_curve_to(cr, 200, -150, 280, -160, 348 + (gallop ? 16 : 0), -150 + (gallop ? 12 : 0));
    cairo_stroke(cr);
    cairo_restore(cr);
  }
  // The wheels come last, in front of the box. Each centre is one radius above y = 0, so both
  // touch the ground although their sizes differ.
  wheel(cr, -72, -48, 48, wheelTurn, gallop);
  // The smaller wheel turns further over the same ground: 48 / 40 = 1.2. Keep this factor in step
  // with the two radii.
  wheel(cr, 50, -40, 40, wheelTurn * 1.2, gallop);
}

// ---- the town ----

void building(cairo_t* cr, double x, double baseY, double w, double h, const Tone& paint, Rng& rng) {
  // A false front: the facade stands taller than the roof behind it.
  const double frontTop = baseY - h;
  // The middle 60% of the front rises to the full height and the shoulders stay 18 lower. For w =
  // 190 the raised part runs from x + 38 to x + 152.
  piece(cr, Ink{},
        polygonPath({{x, baseY},
                     {x, frontTop + 18},
                     {x + w * 0.2, frontTop + 18},
                     {x + w * 0.2, frontTop},
                     {x + w * 0.8, frontTop},
                     {x + w * 0.8, frontTop + 18},
                     {x + w, frontTop + 18},
                     {x + w, baseY}}),
        paint, {8, 2});
  line(cr, {x + 6, frontTop + 30}, {x + w - 6, frontTop + 30}, 3, paint.shade);
  // Glowing windows upstairs, a door and a porch below.
  const int windows = w > 150 ? 3 : 2;
  for (int i = 0; i < windows; ++i) {
    // The front is split into equal bays and each 26-wide window is centred in its own. For x =
    // 170, w = 150 and two windows, the left edges fall at 194.5 and 269.5.
    const double wx = x + w * (i + 0.5) / windows - 13;
    const double wy = frontTop + 46;
    // One draw is used per window. Buildings that share a generator therefore depend on the window
    // counts of those drawn before them: adding a window changes which later ones are lit.
    const bool lit = rng.next() < 0.75;
    if (lit) glow(cr, {wx + 13, wy + 18}, 40, palette::kFireCore.withAlpha(0.35));
    part(cr, roundedRectPath(wx, wy, 26, 36, 2), lit ? palette::kAmber : palette::kGunmetal, {-3, 1.5}, 2.5);
    line(cr, {wx + 13, wy + 2}, {wx + 13, wy + 34}, 2, palette::kOutline);
  }
  // The windows end 82 below the front's top and the porch roof starts 74 above the base, so h
  // must exceed 156 to keep them apart. A height of 160 leaves a gap of 4.
  const double porchY = baseY - 74;
  part(cr, roundedRectPath(x + w * 0.5 - 18, baseY - 62, 36, 62, 2), palette::kDarkWood, {-4, 1.5});
  glow(cr, {x + w * 0.5, baseY - 30}, 30, palette::kFireCore.withAlpha(0.3));
  part(cr, polygonPath({{x - 10, porchY}, {x + w + 10, porchY}, {x + w + 4, porchY + 14}, {x - 4, porchY + 14}}),
       palette::kDarkWood, {4, 1.5});
  for (double px : {x + 4, x + w - 4})
    part(cr, barPath({px, porchY + 14}, {px, baseY}, 3.5), palette::kDarkWood, {2, 1});
}

void lantern(cairo_t* cr, double x, double y) {
  // x and y mark the middle of the glass. The glow is laid down first so that the lantern stays
  // crisp on top of it.
  glow(cr, {x, y}, 70, palette::kFireCore.withAlpha(0.55));
  part(cr, roundedRectPath(x - 7, y - 10, 14, 20, 3), palette::kFlame, {-3, 1.5}, 2);
  part(cr, roundedRectPath(x - 9, y - 14, 18, 5, 2), palette::kGunmetal, {1.5, 1}, 2);
}

void crate(cairo_t* cr, double x, double y, double size) {
  // x is the crate's left edge and y its bottom, so a crate is stacked by passing the top of the
  // one below as y.
  const PathFn box = roundedRectPath(x, y - size, size, size, 3);
  part(cr, box, palette::kWood, {size * 0.1, 2});
  cairo_save(cr);
  cairo_new_path(cr);
  box(cr);
  // The brace runs from corner to corner with round caps, which would stick out past the crate
  // without this clip.
  cairo_clip(cr);
  line(cr, {x, y - size}, {x + size, y}, 5, palette::kWood.shade);
  cairo_restore(cr);
  strokeOutline(cr, roundedRectPath(x + 5, y - size + 5, size - 10, size - 10, 2), 2);
}

// ---- picture 1: sundown in the town, the wagon loaded ----

Surface townAtSundown() {
  Surface s(kWidth, kHeight);
  cairo_t* cr = s.cr();
  constexpr double horizon = 430;
  sky(cr, horizon,
      {{0, palette::kSkyTop},
       {0.35, palette::kSkyHigh},
       {0.68, palette::kSkyMid},
       {0.88, palette::kSkyLow},
       {1, palette::kHorizon}},
      80, 31);
  sun(cr, {930, horizon - 10}, 54);
  // One generator serves both mesa ranges and the scrub in turn. A change to the first range's
  // limits can therefore alter the other two as well.
  Rng rng(37);
  fillPath(cr, mesas(rng, horizon, 14, 40, 50, 130), palette::kMesaFar.mix(palette::kSkyMid, 0.35));
  // This range stands on horizon + 10 while the ground starts at horizon + 6, so the ground covers
  // its feet and leaves no visible base line.
  fillPath(cr, mesas(rng, horizon + 10, 30, 70, 70, 170), palette::kMesaFar);
  ground(cr, horizon + 6, palette::kSandShade.mix(palette::kMesaNear, 0.35), palette::kSand);
  scrub(cr, rng, horizon + 10, 50, palette::kCactus.shade.withAlpha(0.5));
  // The street runs off to the right, towards the sun.
  fillLinear(cr,
             polygonPath({{-10, 500},
                          {900, horizon + 12},
                          {960, horizon + 12},
                          {kWidth + 10, 520},
                          {kWidth + 10, kHeight + 10},
                          {-10, kHeight + 10}}),
             {0, horizon}, {0, kHeight},
             {{0, palette::kRoad.mix(palette::kHorizon, 0.4)}, {0.4, palette::kRoadShade}, {1, palette::kRoad}});
  // A windmill far down the street.
  {
    const Color far = palette::kMesaNear.mix(palette::kSkyMid, 0.3);
    fillPath(cr,
             polygonPath({{1046, horizon + 14}, {1058, horizon - 100}, {1066, horizon - 100}, {1078, horizon + 14}}),
             far);
    for (int i = 0; i < 8; ++i) {
      const double a = i * kPi / 4 + 0.2;
      fillPath(cr, barPath({1062, horizon - 104}, {1062 + std::cos(a) * 34, horizon - 104 + std::sin(a) * 34}, 3.5),
               far);
    }
  }
  Rng town(41);
  // From left to right the bases climb from 500 to 468, following the street's edge towards the
  // horizon. Neighbours stand 10 apart and each porch overhangs by 10, so a later building's porch
  // overlaps the one before it.
  building(cr, -30, 500, 190, 250, kPaintRed, town);
  building(cr, 170, 488, 150, 200, kPaintSand, town);
  building(cr, 330, 478, 170, 230, kPaintBlue, town);
  building(cr, 510, 468, 120, 160, palette::kWood, town);
  lantern(cr, 150, 410);
  lantern(cr, 496, 392);
  // Supplies waiting to be loaded, and the wagon ready to go.
  crate(cr, 456, 590, 52);
  crate(cr, 500, 590, 44);
  // This crate's bottom is at 538, which is 590 - 52, the top of the first crate.
  crate(cr, 474, 538, 40);
  part(cr, roundedRectPath(408, 546, 42, 50, 14), palette::kWood, {5, 2});
  line(cr, {408, 560}, {450, 560}, 4, palette::kSteel.shade);
  line(cr, {408, 582}, {450, 582}, 4, palette::kSteel.shade);
  cairo_save(cr);
  cairo_translate(cr, 660, 584);
  cairo_scale(cr, 0.92, 0.92);
  // The ground shadow is drawn inside the wagon's own frame, so it moves and scales with it, and
  // before the wagon, so it stays beneath the wheels and hooves.
  fillPath(cr, ellipsePath(80, 0, 300, 16), palette::kMesaNear.withAlpha(0.4));
  wagonAndHorse(cr, Gait::Standing, false, 0.3);
  cairo_restore(cr);
  // The hero in the foreground, looking down the road.
  cairo_save(cr);
  cairo_translate(cr, 250, 620);
  cairo_scale(cr, 1.35, 1.35);
  fillPath(cr, ellipsePath(0, 0, 46, 8), palette::kMesaNear.withAlpha(0.45));
  heroStanding(cr, Ink{});
  cairo_restore(cr);
  saguaro(cr, 1096, 640, 210);
  rock(cr, -20, 646, 140, 46);
  vignette(cr, 0.45);
  return s;
}

// ---- picture 2: raiders on the ridge, a homestead burning ----

void rider(cairo_t* cr, double x, double y, double scale, bool rifleUp) {
  const Ink ink{true, palette::kInk, palette::kFire};
  cairo_save(cr);
  cairo_translate(cr, x, y);
  // The negative x scale mirrors both horse and rider, which are drawn facing right. The mirrored
  // scale leaves the rim on the upper edges, since only its vertical shift matters.
  cairo_scale(cr, -scale, scale);  // facing left, towards the town
  horse(cr, ink, Gait::Standing);
  piece(cr, ink, polygonPath({{-14, -120}, {16, -120}, {12, -176}, {-10, -176}}), palette::kLeather);
  piece(cr, ink, circlePath(2, -190, 13), palette::kSkin);
  piece(cr, ink, ellipsePath(2, -200, 30, 6), palette::kLeather);
  piece(cr, ink, polygonPath({{-12, -200}, {-8, -220}, {12, -220}, {16, -200}}), palette::kLeather);
  if (rifleUp)
    piece(cr, ink, barPath({8, -166}, {-20, -244}, 3.5), palette::kSteel);
  else
    piece(cr, ink, barPath({6, -160}, {70, -176}, 3.5), palette::kSteel);
  cairo_restore(cr);
}

// x and y mark the point where the upper edges of the wings meet, and span is the reach of one
// wing, so a span of 26 gives a bird 52 across.
void buzzard(cairo_t* cr, double x, double y, double span, const Color& c) {
  fillPath(
      cr,
      [=](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, x - span, y - span * 0.1);
        cairo_curve_to(k, x - span * 0.6, y - span * 0.42, x - span * 0.25, y - span * 0.3, x, y);
        cairo_curve_to(k, x + span * 0.25, y - span * 0.3, x + span * 0.6, y - span * 0.42, x + span, y - span * 0.1);
        cairo_curve_to(k, x + span * 0.55, y - span * 0.22, x + span * 0.2, y - span * 0.06, x, y + span * 0.14);
        cairo_curve_to(k, x - span * 0.2, y - span * 0.06, x - span * 0.55, y - span * 0.22, x - span, y - span * 0.1);
        cairo_close_path(k);
      },
      c);
}

void smoke(cairo_t* cr, Rng& rng, double x, double y, double height) {
  // Soft puffs, widening and drifting with the wind as the column rises.
  const Color c = palette::kMask.mix(palette::kMesaFar, 0.3);
  for (int i = 0; i < 40; ++i) {
    // t is the height within the column: 0 at the fire, 1 at the top. The drift grows with its
    // square, so the smoke rises nearly straight and then bends right. For a height of 380 the top
    // lies about 228 to the right, before jitter.
    const double t = rng.next();
    const double px = x + t * t * height * 0.6 + rng.range(-14, 14) * (1 + 2 * t);
    const double py = y - t * height + rng.range(-10, 10);
    const double r = 18 + t * 60 + rng.range(-6, 10);
    const double alpha = 0.38 - 0.26 * t;
    // Alpha falls to 0 exactly at the circle's edge, so puffs blend without visible rims. Higher
    // puffs are larger and start fainter, with the centre going from 0.38 down to 0.12.
    fillRadial(cr, circlePath(px, py, r), {px, py}, 0, r,
               {{0, c.withAlpha(alpha)}, {0.6, c.withAlpha(alpha * 0.7)}, {1, c.withAlpha(0)}});
  }
}

void flames(cairo_t* cr, Rng& rng, double x, double y, double w, double h) {
  glow(cr, {x + w / 2, y - h * 0.3}, w * 1.6, palette::kFire.withAlpha(0.6));
  for (int i = 0; i < 6; ++i) {
    const double fx = x + w * (i + 0.5) / 6;
    const double fh = h * rng.range(0.6, 1.0);
    // Each tongue reaches fw to either side of its middle, so neighbours overlap at the foot. For
    // w = 80 the middles are about 13.3 apart and fw is 12.
    const double fw = w / 6 * 0.9;
    // k scales a tongue about its foot, so the 0.55 core sits inside the outer flame on the same
    // base line. Both share one fh, which keeps them the same shape.
    const auto tongue = [=](double k) {
      return polygonPath({{fx - fw * k, y},
                          {fx - fw * 0.3 * k, y - fh * k * 0.6},
                          {fx, y - fh * k},
                          {fx + fw * 0.4 * k, y - fh * k * 0.5},
                          {fx + fw * k, y}});
    };
    fillPath(cr, tongue(1.0), palette::kFire);
    fillPath(cr, tongue(0.55), palette::kFireCore);
  }
}

Surface raidersOnTheRidge() {
  Surface s(kWidth, kHeight);
  cairo_t* cr = s.cr();
  constexpr double horizon = 450;
  sky(cr, horizon,
      {{0, Color::hex(0x1A1838)}, {0.4, Color::hex(0x4A2450)}, {0.75, Color::hex(0xA8363A)}, {1, palette::kFire}}, 60,
      43);
  Rng rng(47);
  fillPath(cr, mesas(rng, horizon, 18, 50, 60, 150), Color::hex(0x5A2A44));
  // The homestead burning on the plain.
  ground(cr, horizon - 2, Color::hex(0x4A2228), Color::hex(0x2E1A1C));
  // Smoke goes behind the two building shapes and flames in front of them, so the roofs stand dark
  // against the smoke while the fire licks over them. Moving any of these also shifts the random
  // draws of those after it.
  smoke(cr, rng, 560, 440, 380);
  smoke(cr, rng, 610, 446, 300);
  fillPath(cr, polygonPath({{520, 452}, {520, 420}, {552, 398}, {584, 420}, {584, 452}}), palette::kInk);
  fillPath(cr, polygonPath({{584, 452}, {584, 428}, {640, 428}, {640, 452}}), palette::kInk);
  flames(cr, rng, 514, 430, 80, 60);
  flames(cr, rng, 586, 438, 52, 40);
  for (Point b : {Point{420, 170}, Point{486, 130}, Point{352, 210}, Point{700, 110}, Point{760, 150}})
    buzzard(cr, b.x, b.y, 26, palette::kInk.withAlpha(0.9));
  // The ridge the raiders ride along, lit red from behind.
  const PathFn ridge = [](cairo_t* c) {
    cairo_new_sub_path(c);
    cairo_move_to(c, 640, kHeight + 10);
    cairo_line_to(c, 640, 520);
    cairo_curve_to(c, 760, 470, 900, 420, 1010, 404);
    cairo_curve_to(c, 1070, 396, 1110, 398, kWidth + 10, 402);
    // The bottom and right edges lie 10 outside the frame, so the glowing outline stroked along
    // this path does not show there.
    cairo_line_to(c, kWidth + 10, kHeight + 10);
    cairo_close_path(c);
  };
  fillPath(cr, ridge, Color::hex(0x24141A));
  strokeOutline(cr, ridge, 3, palette::kFire.withAlpha(0.8));
  // Positions are set by hand to follow the ridge's curve, with the hooves slightly over the
  // crest, and sizes grow to the right as the riders come nearer. If the ridge changes shape,
  // these must be moved with it.
  rider(cr, 760, 482, 0.42, true);
  rider(cr, 860, 444, 0.46, false);
  rider(cr, 960, 418, 0.5, true);
  rider(cr, 1060, 404, 0.52, false);
  // The hero watching from the near ground, lit by the fire.
  fillPath(cr, polygonPath({{-10, 560}, {300, 540}, {600, 600}, {620, kHeight + 10}, {-10, kHeight + 10}}),
           Color::hex(0x1E1216));
  cairo_save(cr);
  // The feet stand 50 below the frame's bottom. At a scale of 2.3 that cuts off the lowest 21.7
  // units of the figure, which includes the boots.
  cairo_translate(cr, 250, 690);
  cairo_scale(cr, 2.3, 2.3);
  heroStanding(cr, Ink{});
  cairo_restore(cr);
  // The fire's light over the whole scene.
  cairo_save(cr);
  // Soft light tints what is already painted instead of covering it, so this must follow the
  // figures. The restore puts the normal operator back before the vignette is painted.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOFT_LIGHT);
  glow(cr, {600, 430}, 700, palette::kFire.withAlpha(0.5));
  cairo_restore(cr);
  vignette(cr, 0.6);
  return s;
}

// ---- picture 3: the wagon at full gallop ----

void dust(cairo_t* cr, Rng& rng, double x0, double x1, double groundY) {
  for (int i = 0; i < 34; ++i) {
    // t is 0 at the tail of the trail and 1 at its source. Old dust is large, thin and lifted:
    // about 66 in radius with alpha 0.35 at the tail, against 20 and 0.8 at the source, before
    // jitter.
    const double t = rng.next();
    const double x = x0 + (x1 - x0) * t;
    const double r = 20 + (1 - t) * 46 + rng.range(-6, 6);
    const double y = groundY - r * 0.55 - rng.range(0, 40) * (1 - t);
    const Color c = palette::kRoad.mix(palette::kSandShade, rng.next() * 0.6);
    fillPath(cr, circlePath(x, y, r), c.withAlpha(0.35 + 0.45 * t));
  }
}

Surface wagonSetsOut() {
  Surface s(kWidth, kHeight);
  cairo_t* cr = s.cr();
  constexpr double horizon = 420;
  sky(cr, horizon,
      {{0, palette::kSkyTop},
       {0.3, palette::kSkyHigh},
       {0.62, palette::kSkyMid},
       {0.86, palette::kSkyLow},
       {1, palette::kHorizon}},
      90, 53);
  sun(cr, {220, horizon - 6}, 60);
  Rng rng(59);
  fillPath(cr, mesas(rng, horizon, 16, 44, 40, 120), palette::kMesaFar.mix(palette::kSkyMid, 0.35));
  // The outline is kept because it is used twice, for the fill and for the clip below. A second
  // call to mesas would draw fresh random numbers and give a different skyline.
  const PathFn near = mesas(rng, horizon + 14, 40, 110, 80, 190);
  fillPath(cr, near, palette::kMesaMid);
  cairo_save(cr);
  cairo_new_path(cr);
  near(cr);
  // The clip limits the height gradient to the mesas, leaving the sky between them alone. It has
  // to be lifted before the ground is painted.
  cairo_clip(cr);
  paintVertical(
      cr, horizon - 120, horizon + 14,
      {{0, palette::kMesaMid.mix(palette::kSkyLow, 0.35)}, {0.3, palette::kMesaMid}, {1, palette::kMesaNear}});
  cairo_restore(cr);
  ground(cr, horizon + 10, palette::kSandShade.mix(palette::kMesaNear, 0.35), palette::kSand);
  scrub(cr, rng, horizon + 14, 60, palette::kCactus.shade.withAlpha(0.55));
  // The trail, straight across the plain, with its ruts.
  fillLinear(cr, roundedRectPath(-10, 540, kWidth + 20, 70, 0), {0, 540}, {0, 610},
             {{0, palette::kRoadShade}, {1, palette::kRoad}});
  line(cr, {-10, 562}, {kWidth + 10, 562}, 4, palette::kRoadShade.mix(palette::kMesaNear, 0.3));
  line(cr, {-10, 592}, {kWidth + 10, 592}, 4, palette::kRoadShade.mix(palette::kMesaNear, 0.3));
  // Two raiders ahead on the horizon: where the road leads.
  rider(cr, 1020, horizon + 26, 0.16, true);
  rider(cr, 1066, horizon + 24, 0.15, false);
  // The dust ends at x = 420, under the rear wheel, whose middle is at 470 - 72 * 1.08, about 392.
  // The wagon is painted later and covers that end.
  dust(cr, rng, -60, 420, 600);
  // Speed lines streaking past behind the wagon.
  Rng streaks(61);
  for (int i = 0; i < 16; ++i) {
    const double y = streaks.range(320, 610);
    const double x = streaks.range(-40, 360);
    line(cr, {x, y}, {x + streaks.range(80, 200), y}, streaks.range(2, 4), palette::kCream.withAlpha(0.5));
  }
  cairo_save(cr);
  cairo_translate(cr, 470, 598);
  cairo_scale(cr, 1.08, 1.08);
  fillPath(cr, ellipsePath(90, 0, 330, 14), palette::kMesaNear.withAlpha(0.35));
  wagonAndHorse(cr, Gait::Gallop, true, 0.9);
  cairo_restore(cr);
  saguaro(cr, 60, 660, 260);
  rock(cr, 960, 648, 190, 46);
  vignette(cr, 0.45);
  return s;
}

}  // namespace

void registerCutsceneRecipes(Registry& registry) {
  // The three recipes share no state: each draws on a Surface of its own with fixed seeds, so
  // their order does not affect the pictures.
  registry.add("cutscene.town",
               [](AssetSet& a) { a.addFile("picture/cg/01.jpg", encodeJpeg(townAtSundown(), kJpegQuality)); });
  registry.add("cutscene.raiders",
               [](AssetSet& a) { a.addFile("picture/cg/02.jpg", encodeJpeg(raidersOnTheRidge(), kJpegQuality)); });
  registry.add("cutscene.setting_out",
               [](AssetSet& a) { a.addFile("picture/cg/03.jpg", encodeJpeg(wagonSetsOut(), kJpegQuality)); });
}

}  // namespace assetgen

// Fighter recipes: the part pictures of the hero armature "zhujue" (the
// gunslinger: body parts, arm poses, the weapon displays, sabre, cigarillo,
// smoke and muzzle flash) and of the carriage "mache" (wagon, wheels, driver,
// two horses). Every part is drawn facing right around its bone's pivot; the
// joint positions below are the ones tools/armaturegen/shared_armatures.py
// writes into the armature files, so the two must change together.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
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
constexpr const char* kHeroSheet = "armature/moxing/zhujue0";
constexpr const char* kWagonSheet = "armature/moxing/mache0";

// --- Hero materials --------------------------------------------------------

constexpr Tone kHatFelt{Color::hex(0x5A3A26), Color::hex(0x3C2416), Color::hex(0x82593A)};
constexpr Tone kHair{Color::hex(0xC4582C), Color::hex(0x8C3618), Color::hex(0xEE8A50)};
constexpr Tone kDuster{Color::hex(0xB5834E), Color::hex(0x86592F), Color::hex(0xDDB27A)};
constexpr Tone kTrousers{Color::hex(0x4E5872), Color::hex(0x353C52), Color::hex(0x717C9A)};
constexpr Tone kGlove{Color::hex(0x6E3A1C), Color::hex(0x4A2410), Color::hex(0x9A5A30)};
constexpr Tone kSmoke{Color::hex(0xD8D0DC), Color::hex(0xA89CB0), Color::hex(0xF4F0F6)};

// --- Hero joints (hero units, y up, facing right) ----------------------------
// Arms hang from one shoulder pivot; a pose is one rigid picture from the
// shoulder through the elbow to the wrist, where the fist (a bone of its own)
// sits.

struct ArmPose {
  const char* name;
  Point elbow;
  Point wrist;
};

const std::vector<ArmPose> kNearArm = {
    {"shoulder", {18, -28}, {34, 6}},   // long gun at the cheek
    {"reach", {40, -10}, {78, -6}},     // arm straight out
    {"hip", {4, -46}, {38, -56}},       // weapon at the hip
    {"raise", {22, 36}, {30, 78}},      // overhead
    {"hang", {4, -44}, {10, -86}},      // limp
    {"low", {30, -32}, {66, -46}},      // forward and down (end of a cut)
    {"back", {-34, -14}, {-62, 6}},     // drawn back (start of a cut)
};

const std::vector<ArmPose> kFarArm = {
    {"forend", {34, -26}, {76, 6}},   // under a long gun's fore-end
    {"brace", {18, -42}, {54, -48}},  // steadying a heavy weapon
    {"hang", {-2, -44}, {2, -86}},
    {"hat", {30, 30}, {44, 72}},      // at the hat brim
    {"mouth", {40, -6}, {30, 38}},    // at the cigarillo
    {"reach", {40, -10}, {78, -6}},
};

// --- Hero parts --------------------------------------------------------------

Surface leg(bool far) {
  const Tone cloth = far ? farSide(kTrousers) : kTrousers;
  const Tone boot = far ? farSide(palette::kDarkWood) : palette::kDarkWood;
  return pivotCanvas(40, 156, [&](cairo_t* cr) {
    part(cr, limbPath({{0, 4}, {4, -76}, {2, -122}}, {17, 13.5, 11}), cloth, {5, 2}, kPartLine);
    // Boot: shaft and foot, the toe pointing forward.
    part(cr, smoothPath({{-12, -98}, {13, -98}, {13, -130}, {22, -136}, {34, -142}, {32, -150}, {-14, -150},
                         {-15, -136}}, 0.6),
         boot, {5, 2}, kPartLine);
    part(cr, roundedRectPath(-15, -150, 14, 7, 2), farSide(boot, 0.3), {2, 1}, kPartLineThin);
  });
}

// The back panel of the duster, hanging from the waist; it flaps behind.
Surface coatTail() {
  return pivotCanvas(56, 110, [](cairo_t* cr) {
    part(cr, smoothPath({{-20, 6}, {14, 6}, {22, -40}, {18, -96}, {-10, -104}, {-50, -94}, {-36, -40}}, 0.8),
         farSide(kDuster, 0.2), {6, 2}, kPartLine);
    setColor(cr, palette::kOutline);
    cairo_set_line_width(cr, 2.5);
    cairo_move_to(cr, -14, -40);
    cairo_curve_to(cr, -16, -60, -18, -80, -22, -98);
    cairo_stroke(cr);
  });
}

// Hips in trousers with the duster's near front panel over the thigh.
Surface crotch() {
  return pivotCanvas(38, 72, [](cairo_t* cr) {
    part(cr, smoothPath({{-26, 24}, {26, 24}, {27, -4}, {18, -22}, {-4, -24}, {-24, -16}, {-28, 4}}, 0.8),
         kTrousers, {5, 2}, kPartLine);
    part(cr, smoothPath({{4, 24}, {22, 24}, {30, -20}, {34, -62}, {10, -68}, {-2, -30}}, 0.7), kDuster,
         {5, 2}, kPartLine);
  });
}

// The gun belt: cartridge loops, buckle, and a holster on the near hip.
Surface belt() {
  return pivotCanvas(34, 50, [](cairo_t* cr) {
    part(cr, smoothPath({{-8, -2}, {4, -2}, {6, -40}, {-2, -46}, {-10, -40}}, 0.6), palette::kLeather, {3, 1.5},
         kPartLineThin);
    part(cr, polygonPath({{-12, -2}, {-2, -2}, {2, 12}, {-6, 16}, {-14, 10}}), palette::kWood, {3, 1.5},
         kPartLineThin);
    part(cr, roundedRectPath(-29, -6, 58, 12, 4), palette::kLeather, {3, 1.5}, kPartLineThin);
    for (double x : {-22.0, -15.0, 6.0})
      part(cr, roundedRectPath(x - 2.5, -4, 5, 8, 1.5), palette::kBrass, {1.5, 0.8}, 2.0);
    part(cr, roundedRectPath(13, -7, 14, 14, 3), palette::kBrass, {2.5, 1}, kPartLineThin);
    fillPath(cr, roundedRectPath(17, -3, 6, 6, 1), palette::kLeather.shade);
  });
}

// Torso from the waist up: duster over a blue shirt, lapel, buttons.
Surface torso() {
  return pivotCanvas(40, 104, [](cairo_t* cr) {
    const PathFn shape =
        smoothPath({{-22, 0}, {22, 0}, {28, 30}, {31, 56}, {26, 86}, {10, 98}, {-16, 98}, {-28, 80}, {-30, 40}}, 0.8);
    part(cr, shape, kDuster, {7, 2}, kPartLine);
    // The shirt showing at the open front.
    const PathFn shirt = smoothPath({{6, 2}, {20, 2}, {27, 36}, {28, 62}, {22, 88}, {10, 94}, {4, 60}}, 0.7);
    fillShaded(cr, shirt, palette::kBlue, {4, 1.5});
    strokeOutline(cr, shirt, kPartLineThin);
    for (double y : {22.0, 44.0, 66.0}) part(cr, circlePath(17, y, 2.6), palette::kCloth, {1, 0.5}, 2.0);
    // Lapel seam and a stitched shoulder.
    setColor(cr, palette::kOutline);
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, -2, 92);
    cairo_curve_to(cr, 2, 70, 0, 40, 2, 4);
    cairo_stroke(cr);
  });
}

// The bandana's knot and front flap at the throat.
Surface scarfKnot() {
  return pivotCanvas(22, 30, [](cairo_t* cr) {
    part(cr, smoothPath({{-8, 6}, {10, 8}, {14, -6}, {10, -26}, {0, -12}, {-8, -4}}, 0.7), palette::kRed, {3, 1.5},
         kPartLineThin);
    part(cr, circlePath(2, 2, 7), palette::kRed, {2.5, 1}, kPartLineThin);
  });
}

// The bandana's two ends streaming back in the wind.
Surface scarfTail() {
  return pivotCanvas(64, 32, [](cairo_t* cr) {
    part(cr, smoothPath({{4, 6}, {-20, 4}, {-44, 12}, {-60, 4}, {-40, -4}, {-16, -6}, {2, -4}}, 0.8), palette::kRed,
         {3, 1.5}, kPartLineThin);
    part(cr, smoothPath({{2, -2}, {-18, -12}, {-36, -26}, {-48, -20}, {-30, -12}, {-10, -2}}, 0.8), palette::kRed,
         {3, 1.5}, kPartLineThin);
  });
}

// Neck and head in profile, hair swept back over the crown.
Surface head() {
  return pivotCanvas(40, 78, [](cairo_t* cr) {
    part(cr, capsulePath({0, 0}, {3, 24}, 10), palette::kSkin, {3, 1.5}, kPartLine);
    const PathFn face = smoothPath({{-20, 30}, {-22, 52}, {-8, 70}, {14, 70}, {26, 58}, {28, 48}, {34, 40},
                                    {28, 36}, {28, 28}, {22, 20}, {8, 18}, {-8, 20}},
                                   0.7);
    part(cr, face, palette::kSkin, {5, 2}, kPartLine);
    // Hair over the crown and the back of the head, a fringe at the brow.
    part(cr, smoothPath({{-24, 28}, {-26, 54}, {-10, 74}, {16, 74}, {30, 60}, {22, 54}, {8, 58}, {-2, 50},
                         {-6, 36}, {-14, 24}},
                        0.7),
         kHair, {4, 2}, kPartLine);
    // Ear, eye, brow, mouth, a touch of cheek.
    part(cr, ellipsePath(-4, 40, 5, 7), palette::kSkin, {2, 1}, kPartLineThin);
    fillPath(cr, circlePath(26, 32, 6), Color::hex(0xE88A74, 0.45));
    fillPath(cr, ellipsePath(18, 46, 3.2, 4.4), palette::kInk);
    fillPath(cr, circlePath(19, 47.5, 1.2), palette::kWhite);
    setColor(cr, palette::kOutline);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, 12, 54);
    cairo_line_to(cr, 24, 55);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 2.5);
    cairo_move_to(cr, 20, 28);
    cairo_line_to(cr, 27, 29);
    cairo_stroke(cr);
  });
}

// A flat-crowned, wide-brimmed hat with a studded band.
Surface hat() {
  return pivotCanvas(54, 100, [](cairo_t* cr) {
    part(cr, smoothPath({{-20, 62}, {26, 64}, {24, 86}, {16, 96}, {4, 92}, {-8, 96}, {-18, 88}}, 0.7), kHatFelt,
         {6, 2}, kPartLine);
    part(cr, polygonPath({{-19, 64}, {25, 66}, {25, 74}, {-19, 72}}), palette::kRed, {2.5, 1}, kPartLineThin);
    part(cr, circlePath(16, 70, 3.5), palette::kBrass, {1.5, 0.8}, 2.0);
    part(cr, smoothPath({{-44, 66}, {-30, 60}, {0, 58}, {34, 58}, {52, 56}, {46, 64}, {20, 66}, {-10, 68}, {-36, 72}},
                        0.8),
         kHatFelt, {4, 1.5}, kPartLine);
  });
}

// The ponytail, tied at the nape, swinging from the back of the head.
Surface ponytail() {
  return pivotCanvas(54, 56, [](cairo_t* cr) {
    part(cr, smoothPath({{-14, 52}, {-26, 50}, {-38, 30}, {-44, 6}, {-48, -16}, {-36, -6}, {-30, 14}, {-18, 34}}, 0.8),
         kHair, {4, 2}, kPartLine);
    part(cr, ellipsePath(-22, 44, 6, 5), palette::kLeather, {2, 1}, kPartLineThin);
  });
}

// The cigarillo from the corner of the mouth; lit, its tip glows.
Surface cigarillo(bool lit) {
  return pivotCanvas(32, 16, [lit](cairo_t* cr) {
    if (lit) glow(cr, {22, -6}, 12, palette::kFireCore.withAlpha(0.8));
    part(cr, capsulePath({0, 0}, {20, -5}, 3.2), palette::kWood, {1.5, 0.8}, 2.0);
    fillPath(cr, circlePath(20.5, -5, 2.6), lit ? palette::kFire : palette::kGrey.base);
  });
}

// A soft puff of cigarillo smoke; no outline, it is barely there.
Surface smokePuff() {
  return pivotCanvas(40, 40, [](cairo_t* cr) {
    for (const auto& [x, y, r] : std::vector<std::array<double, 3>>{{-10, -6, 18}, {10, -2, 16}, {0, 12, 15}}) {
      fillRadial(cr, circlePath(x, y, r), {x - r * 0.3, y + r * 0.3}, 0, r,
                 {{0, kSmoke.light.withAlpha(0.95)}, {0.7, kSmoke.base.withAlpha(0.8)}, {1, kSmoke.shade.withAlpha(0)}});
    }
  });
}

Surface arm(const ArmPose& pose, bool far) {
  const Tone sleeve = far ? farSide(kDuster) : kDuster;
  // As tight as the pose allows: the setup pose's pictures make the node's box.
  const double halfW = std::max({16.0, std::abs(pose.elbow.x) + 14, std::abs(pose.wrist.x) + 13});
  const double halfH = std::max({16.0, std::abs(pose.elbow.y) + 14, std::abs(pose.wrist.y) + 13});
  return pivotCanvas(halfW, halfH, [&](cairo_t* cr) {
    part(cr, limbPath({{0, 0}, pose.elbow, pose.wrist}, {13, 11, 9.5}), sleeve, {5, 2}, kPartLine);
    // A turned-back cuff just before the wrist.
    const double dx = pose.wrist.x - pose.elbow.x, dy = pose.wrist.y - pose.elbow.y;
    const double len = std::hypot(dx, dy);
    const Point cuffA{pose.wrist.x - dx / len * 12, pose.wrist.y - dy / len * 12};
    part(cr, barPath(cuffA, {pose.wrist.x - dx / len * 3, pose.wrist.y - dy / len * 3}, 10.5),
         far ? farSide(palette::kLeather) : palette::kLeather, {2, 1}, kPartLineThin);
  });
}

Surface fist(bool far) {
  const Tone glove = far ? farSide(kGlove) : kGlove;
  return pivotCanvas(16, 16, [&](cairo_t* cr) {
    part(cr, smoothPath({{-10, 6}, {0, 11}, {10, 7}, {11, -4}, {4, -10}, {-8, -8}}, 0.8), glove, {3, 1.2},
         kPartLineThin);
    part(cr, capsulePath({-4, 6}, {6, 9}, 3.5), glove, {1.5, 0.8}, 2.0);
  });
}

// --- Weapon displays (grip at the pivot, muzzle along +x) ---------------------
// Display index = the weapon record's "ModelIndex".

Surface trailRifleModel() {
  return pivotCanvas(156, 24, [](cairo_t* cr) {
    outlinedLine(cr, [](cairo_t* c) {
      cairo_move_to(c, 6, 2);
      cairo_curve_to(c, 4, -14, 22, -14, 24, 2);
    }, 3, palette::kSteel.base);
    part(cr, barPath({28, 12}, {150, 12}, 3.6), palette::kGunmetal, {2, 1}, kPartLineThin);
    part(cr, barPath({28, 5}, {128, 5}, 2.8), palette::kGunmetal, {1.5, 0.8}, kPartLineThin);
    part(cr, roundedRectPath(34, 3, 44, 12, 4), palette::kWood, {3, 1.2}, kPartLineThin);
    part(cr, polygonPath({{-40, 2}, {-40, 18}, {-26, 16}, {6, 12}, {8, 2}, {-4, -6}, {-20, -4}}), palette::kWood,
         {4, 1.5}, kPartLine);
    part(cr, roundedRectPath(4, 2, 28, 16, 3), palette::kBrass, {3, 1.2}, kPartLineThin);
    part(cr, roundedRectPath(144, 14, 5, 6, 1), palette::kGunmetal, {1, 0.5}, 2.0);
  });
}

Surface prairieMortarModel() {
  return pivotCanvas(112, 34, [](cairo_t* cr) {
    part(cr, polygonPath({{-6, -2}, {8, -2}, {6, -22}, {-8, -24}}), palette::kWood, {3, 1.2}, kPartLineThin);
    part(cr, barPath({-38, 10}, {100, 10}, 16), palette::kGunmetal, {7, 2}, kPartLine);
    part(cr, barPath({-40, 10}, {-30, 10}, 18), palette::kBrass, {3, 1.2}, kPartLineThin);
    part(cr, barPath({20, 10}, {30, 10}, 18), palette::kBrass, {3, 1.2}, kPartLineThin);
    part(cr, barPath({92, 10}, {104, 10}, 19), palette::kBrass, {3, 1.2}, kPartLineThin);
    // The mouth seen a little from the front.
    fillPath(cr, ellipsePath(104, 10, 5, 14), palette::kInk);
    strokeOutline(cr, ellipsePath(104, 10, 5, 14), kPartLineThin);
  });
}

Surface brimstoneSprayerModel() {
  return pivotCanvas(116, 34, [](cairo_t* cr) {
    outlinedLine(cr, [](cairo_t* c) {
      cairo_move_to(c, -22, -16);
      cairo_curve_to(c, -30, -32, 20, -34, 24, 6);
    }, 5, palette::kInk.mix(palette::kGunmetal.base, 0.5));
    part(cr, capsulePath({-34, -10}, {22, -10}, 13), palette::kRed, {6, 2}, kPartLine);
    part(cr, roundedRectPath(-18, -24, 8, 28, 2), palette::kBrass, {2, 1}, kPartLineThin);
    part(cr, polygonPath({{-6, 2}, {8, 2}, {4, -20}, {-8, -20}}), palette::kWood, {3, 1.2}, kPartLineThin);
    part(cr, barPath({0, 10}, {96, 10}, 6), palette::kGunmetal, {3, 1.2}, kPartLineThin);
    part(cr, barPath({94, 10}, {110, 10}, 7.5), palette::kBrass, {2.5, 1}, kPartLineThin);
    glow(cr, {112, 10}, 9, palette::kFire.withAlpha(0.7));
    fillPath(cr, circlePath(112, 10, 3), palette::kFireCore);
  });
}

Surface sixShooterModel() {
  return pivotCanvas(62, 28, [](cairo_t* cr) {
    outlinedLine(cr, [](cairo_t* c) {
      cairo_move_to(c, 2, 2);
      cairo_curve_to(c, 2, -8, 14, -8, 14, 2);
    }, 2.5, palette::kBrass.base);
    part(cr, barPath({16, 13}, {56, 13}, 4), palette::kSteel, {2, 1}, kPartLineThin);
    part(cr, polygonPath({{-8, 4}, {-10, 20}, {-2, 22}, {22, 18}, {22, 4}}), palette::kSteel, {3, 1.2}, kPartLineThin);
    part(cr, roundedRectPath(4, 5, 16, 14, 4), palette::kGunmetal, {3, 1.2}, kPartLineThin);
    part(cr, smoothPath({{-8, 6}, {6, 6}, {2, -10}, {-6, -22}, {-16, -20}, {-12, -4}}, 0.7), palette::kWood, {3, 1.2},
         kPartLineThin);
  });
}

Surface scattergunModel() {
  return pivotCanvas(138, 26, [](cairo_t* cr) {
    outlinedLine(cr, [](cairo_t* c) {
      cairo_move_to(c, 6, 2);
      cairo_curve_to(c, 6, -8, 18, -8, 18, 2);
    }, 2.5, palette::kSteel.base);
    part(cr, barPath({24, 9}, {132, 9}, 4), palette::kSteel, {2, 1}, kPartLineThin);
    part(cr, barPath({24, 17}, {132, 17}, 4), palette::kSteel, {2, 1}, kPartLineThin);
    part(cr, roundedRectPath(30, 2, 40, 11, 4), palette::kWood, {3, 1.2}, kPartLineThin);
    part(cr, polygonPath({{-40, 2}, {-40, 20}, {-26, 18}, {6, 14}, {8, 2}, {-4, -6}, {-20, -4}}), palette::kWood,
         {4, 1.5}, kPartLine);
    part(cr, roundedRectPath(4, 2, 22, 18, 3), palette::kGunmetal, {3, 1.2}, kPartLineThin);
    part(cr, polygonPath({{8, 20}, {4, 26}, {10, 26}, {14, 20}}), palette::kGunmetal, {1, 0.5}, 2.0);
  });
}

Surface frostLanceModel() {
  return pivotCanvas(148, 30, [](cairo_t* cr) {
    glow(cr, {128, 0}, 28, palette::kFrost.withAlpha(0.75));
    part(cr, barPath({-40, 0}, {112, 0}, 4.5), palette::kGunmetal, {2.5, 1}, kPartLineThin);
    for (double x : {-34.0, 40.0, 104.0}) part(cr, barPath({x, 0}, {x + 8, 0}, 7), palette::kBrass, {2, 1}, kPartLineThin);
    part(cr, polygonPath({{110, 0}, {122, 12}, {144, 0}, {122, -12}}), palette::kIce, {3, 1.2}, kPartLineThin);
    fillPath(cr, polygonPath({{118, 2}, {124, 8}, {132, 2}}), palette::kIce.light);
  });
}

// The sabre of the super skill, grip at the pivot, blade along +x with a
// slight upward sweep.
Surface sabre() {
  return pivotCanvas(160, 26, [](cairo_t* cr) {
    part(cr,
         [](cairo_t* c) {
           cairo_new_sub_path(c);
           cairo_move_to(c, 12, 4);
           cairo_curve_to(c, 60, 8, 110, 12, 154, 22);
           cairo_curve_to(c, 120, 4, 70, -4, 12, -4);
           cairo_close_path(c);
         },
         palette::kSteel, {3, 1.5}, kPartLineThin);
    part(cr, capsulePath({-16, 0}, {6, 0}, 4.5), palette::kLeather, {2, 1}, kPartLineThin);
    part(cr, smoothPath({{6, 10}, {12, 12}, {12, -12}, {4, -18}, {-10, -14}, {4, -10}, {6, -2}}, 0.6),
         palette::kBrass, {2, 1}, kPartLineThin);
    part(cr, circlePath(-18, 0, 4.5), palette::kBrass, {1.5, 0.8}, 2.0);
  });
}

// A muzzle flash: a glow and a forward-pointing burst; no outline.
Surface muzzleFlash() {
  return pivotCanvas(64, 34, [](cairo_t* cr) {
    glow(cr, {18, 0}, 30, palette::kFire.withAlpha(0.85));
    fillPath(cr, polygonPath({{0, 10}, {26, 14}, {60, 0}, {26, -14}, {0, -10}, {10, 0}}), palette::kFire);
    fillPath(cr, polygonPath({{4, 18}, {20, 6}, {12, 26}}), palette::kFire);
    fillPath(cr, polygonPath({{4, -18}, {20, -6}, {12, -26}}), palette::kFire);
    fillPath(cr, polygonPath({{2, 6}, {20, 7}, {42, 0}, {20, -7}, {2, -6}}), palette::kFireCore);
    fillPath(cr, ellipsePath(10, 0, 8, 5), palette::kCream);
  });
}

void addHero(AssetSet& a) {
  const auto add = [&](const std::string& name, Surface s) { a.addFrame(kHeroSheet, "zhujue/" + name, std::move(s)); };
  add("leg_far.png", leg(true));
  add("leg_near.png", leg(false));
  add("coat.png", coatTail());
  add("crotch.png", crotch());
  add("belt.png", belt());
  add("body.png", torso());
  add("scarf_knot.png", scarfKnot());
  add("scarf_tail.png", scarfTail());
  add("head.png", head());
  add("hat.png", hat());
  add("hair.png", ponytail());
  add("cigar.png", cigarillo(false));
  add("cigar_lit.png", cigarillo(true));
  add("smoke.png", smokePuff());
  for (const ArmPose& p : kNearArm) add(std::string("arm_near_") + p.name + ".png", arm(p, false));
  for (const ArmPose& p : kFarArm) add(std::string("arm_far_") + p.name + ".png", arm(p, true));
  add("fist_near.png", fist(false));
  add("fist_far.png", fist(true));
  add("weapon_trail_rifle.png", trailRifleModel());
  add("weapon_prairie_mortar.png", prairieMortarModel());
  add("weapon_brimstone_sprayer.png", brimstoneSprayerModel());
  add("weapon_six_shooter.png", sixShooterModel());
  add("weapon_scattergun.png", scattergunModel());
  add("weapon_frost_lance.png", frostLanceModel());
  add("sabre.png", sabre());
  add("flash.png", muzzleFlash());
}


// --- Carriage materials --------------------------------------------------------

constexpr Tone kPaint{Color::hex(0xA84A38), Color::hex(0x7A3024), Color::hex(0xD0705A)};
constexpr Tone kChestnut{Color::hex(0xA8552C), Color::hex(0x7A3818), Color::hex(0xD07A48)};
constexpr Tone kChestnutMane{Color::hex(0x4A2414), Color::hex(0x2E160A), Color::hex(0x6A3A22)};
constexpr Tone kBay{Color::hex(0x7A4A2E), Color::hex(0x54301A), Color::hex(0x9E6A48)};
constexpr Tone kBayMane{Color::hex(0x2A1E1A), Color::hex(0x1A1210), Color::hex(0x463630)};
constexpr Tone kHarness{Color::hex(0x3A2A22), Color::hex(0x241812), Color::hex(0x5A463A)};
constexpr Tone kHoof{Color::hex(0x3A3434), Color::hex(0x262222), Color::hex(0x5A5252)};
constexpr Tone kSage{Color::hex(0x6E8A5A), Color::hex(0x4E6A3E), Color::hex(0x92B07A)};
constexpr Tone kBeard{Color::hex(0xD8D2C8), Color::hex(0xA8A096), Color::hex(0xFFFFFF)};

struct HorseCoat {
  Tone hide;
  Tone mane;
};
const HorseCoat kNearHorse{kChestnut, kChestnutMane};
const HorseCoat kFarHorse{kBay, kBayMane};

// --- Carriage parts (carriage units, y up, facing right) --------------------------
// The wagon bone's pivot: the bed top lies at +15, the seat top at +43.

Surface wagonBed() {
  return pivotCanvas(118, 80, [](cairo_t* cr) {
    // Cargo at the back: a barrel and a crate, standing on the bed.
    part(cr, roundedRectPath(-66, 14, 38, 36, 3), palette::kWood, {5, 2}, kPartLine);
    setColor(cr, palette::kOutline);
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, -64, 16);
    cairo_line_to(cr, -30, 48);
    cairo_move_to(cr, -64, 48);
    cairo_line_to(cr, -30, 16);
    cairo_stroke(cr);
    part(cr, smoothPath({{-104, 14}, {-72, 14}, {-68, 40}, {-72, 72}, {-104, 72}, {-108, 40}}, 0.6), palette::kWood,
         {5, 2}, kPartLine);
    for (double y : {24.0, 62.0}) part(cr, barPath({-107, y}, {-69, y}, 3), palette::kGunmetal, {1.5, 0.8}, kPartLineThin);
    // The seat on its riser and the slanted footboard.
    part(cr, polygonPath({{70, 12}, {96, 12}, {92, 36}, {74, 36}}), palette::kDarkWood, {4, 1.5}, kPartLine);
    part(cr, roundedRectPath(64, 36, 38, 8, 3), palette::kWood, {3, 1.2}, kPartLine);
    part(cr, polygonPath({{98, 6}, {104, 6}, {116, 44}, {110, 46}}), palette::kDarkWood, {3, 1.2}, kPartLine);
    // The painted side boards between the rails.
    part(cr, roundedRectPath(-112, -14, 214, 29, 4), kPaint, {6, 2}, kPartLine);
    part(cr, barPath({-112, 13}, {102, 13}, 4), palette::kDarkWood, {2, 1}, kPartLineThin);
    part(cr, barPath({-112, -12}, {102, -12}, 4), palette::kDarkWood, {2, 1}, kPartLineThin);
    for (double x : {-80.0, -20.0, 40.0}) part(cr, barPath({x, -12}, {x, 13}, 3.5), palette::kGunmetal, {1.5, 0.8}, kPartLineThin);
    for (double x : {-106.0, -80.0, -20.0, 40.0, 96.0}) part(cr, circlePath(x, 0.5, 2.6), palette::kBrass, {1, 0.5}, 2.0);
  });
}

// A spoked wheel with an iron tyre and a brass hub; `spokes` fixes the
// symmetry the walk cycle turns it by.
Surface wheel(double radius, int spokes) {
  return pivotCanvas(radius + 4, radius + 4, [=](cairo_t* cr) {
    part(cr, ringPath(0, 0, radius, radius - 7), palette::kGunmetal, {3, 1.2}, kPartLine);
    part(cr, ringPath(0, 0, radius - 7, radius - 14), palette::kAmber, {3, 1.2}, kPartLineThin);
    for (int i = 0; i < spokes; ++i) {
      const double a = i * 2 * kPi / spokes;
      const Point in{std::cos(a) * 9, std::sin(a) * 9};
      const Point out{std::cos(a) * (radius - 12), std::sin(a) * (radius - 12)};
      part(cr, barPath(in, out, 3.2), palette::kAmber, {2, 1}, kPartLineThin);
    }
    part(cr, circlePath(0, 0, 12), palette::kBrass, {3, 1.2}, kPartLineThin);
    part(cr, circlePath(0, 0, 5), palette::kGunmetal, {1.5, 0.8}, 2.0);
  });
}

// The pole running forward between the horses.
Surface pole() {
  return pivotCanvas(240, 60, [](cairo_t* cr) {
    part(cr, barPath({0, 0}, {232, 52}, 5), palette::kWood, {2.5, 1}, kPartLineThin);
    part(cr, circlePath(232, 52, 6), palette::kGunmetal, {1.5, 0.8}, kPartLineThin);
  });
}

// The near trace strap, from the near horse's collar back to the wagon.
Surface traces() {
  return pivotCanvas(110, 36, [](cairo_t* cr) {
    outlinedLine(cr, [](cairo_t* c) {
      cairo_move_to(c, -100, -26);
      cairo_curve_to(c, -50, -18, 20, -6, 100, 28);
    }, 5, kHarness.base);
  });
}

// The old driver on the bench: seated legs and torso; pivot on the seat.
Surface driverBody() {
  return pivotCanvas(48, 62, [](cairo_t* cr) {
    part(cr, limbPath({{-4, 6}, {28, 6}, {34, -30}}, {11, 9, 8}), palette::kGrey, {4, 1.5}, kPartLine);
    part(cr, smoothPath({{22, -26}, {40, -28}, {46, -38}, {22, -40}}, 0.6), palette::kDarkWood, {2.5, 1}, kPartLineThin);
    part(cr, smoothPath({{-14, 0}, {16, 0}, {18, 30}, {12, 54}, {-8, 56}, {-18, 34}}, 0.8), kSage, {5, 2}, kPartLine);
    part(cr, smoothPath({{-14, 2}, {2, 2}, {2, 52}, {-8, 56}, {-18, 34}}, 0.8), palette::kLeather, {3, 1.5},
         kPartLineThin);
  });
}

// The driver's head: bushy grey beard, battered hat; pivot at the neck.
Surface driverHead() {
  return pivotCanvas(36, 62, [](cairo_t* cr) {
    part(cr, smoothPath({{-14, 6}, {-16, 26}, {-4, 40}, {14, 40}, {22, 30}, {24, 20}, {16, 8}, {0, 2}}, 0.8),
         palette::kSkin, {4, 1.5}, kPartLine);
    part(cr, smoothPath({{-4, 22}, {8, 18}, {26, 20}, {24, 6}, {14, -6}, {0, -2}, {-8, 8}}, 0.8), kBeard, {3, 1.5},
         kPartLineThin);
    part(cr, ellipsePath(23, 24, 5, 4), palette::kSkin, {1.5, 0.8}, kPartLineThin);
    fillPath(cr, ellipsePath(14, 31, 2.4, 3), palette::kInk);
    part(cr, smoothPath({{-14, 38}, {20, 40}, {16, 58}, {-10, 58}}, 0.6), palette::kLeather, {4, 1.5}, kPartLine);
    part(cr, smoothPath({{-28, 40}, {0, 36}, {32, 40}, {24, 46}, {-22, 46}}, 0.8), palette::kLeather, {3, 1.2},
         kPartLine);
  });
}

// The driver's arm reaching forward to the reins; pivot at the shoulder.
Surface driverArm() {
  return pivotCanvas(48, 30, [](cairo_t* cr) {
    part(cr, limbPath({{0, 0}, {16, -20}, {36, -8}}, {8, 7, 6}), kSage, {3, 1.2}, kPartLine);
    part(cr, circlePath(37, -8, 7), kGlove, {2, 1}, kPartLineThin);
  });
}

// Two reins from the driver's hands to the horses' bits.
Surface reins() {
  return pivotCanvas(260, 30, [](cairo_t* cr) {
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{{254, -7}, {238, -17}})
      outlinedLine(cr, [x = x, y = y](cairo_t* c) {
        cairo_move_to(c, 0, 0);
        cairo_curve_to(c, x * 0.35, y - 18, x * 0.7, y - 14, x, y);
      }, 2.2, kHarness.light, 2.0);
  });
}

Surface horseBody(const HorseCoat& coat) {
  return pivotCanvas(80, 48, [&](cairo_t* cr) {
    part(cr, smoothPath({{64, 8}, {54, -18}, {20, -28}, {-20, -26}, {-50, -16}, {-70, 2}, {-64, 30}, {-44, 38},
                         {-10, 32}, {34, 40}, {52, 34}, {66, 22}},
                        0.8),
         coat.hide, {8, 3}, kPartLine);
    // Harness: breeching round the rump, the back band, the collar.
    outlinedLine(cr, [](cairo_t* c) {
      cairo_move_to(c, -62, 22);
      cairo_curve_to(c, -56, 0, -44, -12, -22, -18);
    }, 5, kHarness.base);
    part(cr, polygonPath({{-6, 33}, {8, 33}, {8, -27}, {-6, -27}}), kHarness, {2, 1}, kPartLineThin);
    part(cr, roundedRectPath(-10, 28, 22, 10, 3), kHarness, {2, 1}, kPartLineThin);
    part(cr, circlePath(1, 38, 3.5), palette::kBrass, {1.2, 0.6}, 2.0);
    part(cr, smoothPath({{44, 40}, {56, 36}, {66, 14}, {62, -4}, {52, 4}, {50, 26}}, 0.8), kHarness, {3, 1.2},
         kPartLine);
    part(cr, capsulePath({48, 42}, {54, 48}, 3.5), palette::kBrass, {1.2, 0.6}, 2.0);
  });
}

// Neck and head with the mane, blinker and bridle; pivot at the neck base.
Surface horseHead(const HorseCoat& coat) {
  return pivotCanvas(80, 82, [&](cairo_t* cr) {
    part(cr, smoothPath({{-8, 12}, {10, 40}, {30, 62}, {40, 64}, {54, 52}, {74, 24}, {70, 12}, {58, 12}, {40, 26},
                         {22, -14}, {-4, -12}},
                        0.8),
         coat.hide, {7, 2.5}, kPartLine);
    part(cr, polygonPath({{28, 62}, {32, 78}, {40, 64}}), coat.hide, {2, 1}, kPartLineThin);
    part(cr, smoothPath({{-12, 8}, {-2, 30}, {12, 48}, {30, 66}, {26, 52}, {14, 34}, {2, 14}, {-2, 2}}, 0.8), coat.mane,
         {3, 1.2}, kPartLine);
    // Bridle: cheek strap, noseband, blinker, bit ring.
    outlinedLine(cr, [](cairo_t* c) {
      cairo_move_to(c, 34, 62);
      cairo_line_to(c, 62, 18);
    }, 3.5, kHarness.base, 2.0);
    outlinedLine(cr, [](cairo_t* c) {
      cairo_move_to(c, 56, 30);
      cairo_line_to(c, 72, 24);
    }, 3.5, kHarness.base, 2.0);
    part(cr, roundedRectPath(38, 40, 14, 12, 3), kHarness, {2, 1}, kPartLineThin);
    part(cr, circlePath(62, 16, 4), palette::kBrass, {1.2, 0.6}, 2.0);
    fillPath(cr, ellipsePath(70, 20, 2.5, 2), palette::kInk);
  });
}

Surface horseTail(const HorseCoat& coat) {
  return pivotCanvas(34, 82, [&](cairo_t* cr) {
    part(cr, smoothPath({{2, 6}, {-10, -10}, {-22, -40}, {-26, -64}, {-18, -78}, {-12, -60}, {-2, -34}, {6, -10}}, 0.8),
         coat.mane, {4, 1.5}, kPartLine);
  });
}

Surface horseLeg(const HorseCoat& coat, bool hind, bool far) {
  const Tone hide = far ? farSide(coat.hide, 0.3) : coat.hide;
  return pivotCanvas(28, 106, [&](cairo_t* cr) {
    if (hind)
      part(cr, limbPath({{0, 4}, {-8, -44}, {-4, -80}, {1, -90}}, {16, 8, 6, 6.5}), hide, {4, 1.5}, kPartLine);
    else
      part(cr, limbPath({{0, 4}, {2, -48}, {2, -84}, {5, -92}}, {13, 8, 6, 6.5}), hide, {4, 1.5}, kPartLine);
    const double x = hind ? -6 : -2;
    part(cr, polygonPath({{x, -91}, {x + 15, -91}, {x + 17, -101}, {x - 1, -101}}), far ? farSide(kHoof, 0.3) : kHoof,
         {2, 1}, kPartLineThin);
  });
}

// Dust and smoke from the wrecked wagon; soft, no outline.
Surface wreckSmoke() {
  return pivotCanvas(44, 44, [](cairo_t* cr) {
    const Tone smoke{Color::hex(0x8A7E86), Color::hex(0x5E5660), Color::hex(0xB4AAB0)};
    for (const auto& [x, y, r] : std::vector<std::array<double, 3>>{{-12, -8, 20}, {12, -4, 18}, {0, 14, 17}}) {
      fillRadial(cr, circlePath(x, y, r), {x - r * 0.3, y + r * 0.3}, 0, r,
                 {{0, smoke.light.withAlpha(0.9)}, {0.7, smoke.base.withAlpha(0.75)}, {1, smoke.shade.withAlpha(0)}});
    }
  });
}

void addCarriage(AssetSet& a) {
  const auto add = [&](const std::string& name, Surface s) { a.addFrame(kWagonSheet, "mache/" + name, std::move(s)); };
  // Nothing to see: the setup pose shows only this, so its box is the
  // carriage node's content box (see shared_armatures.py's carriage).
  add("mount.png", Surface(40, 40));
  add("bed.png", wagonBed());
  add("wheel_rear.png", wheel(51, 12));
  add("wheel_front.png", wheel(40, 10));
  add("pole.png", pole());
  add("traces.png", traces());
  add("driver.png", driverBody());
  add("driver_head.png", driverHead());
  add("driver_arm.png", driverArm());
  add("reins.png", reins());
  add("smoke.png", wreckSmoke());
  for (const auto& [prefix, coat] : {std::pair{"horse1", &kNearHorse}, std::pair{"horse2", &kFarHorse}}) {
    const std::string p = std::string(prefix) + "_";
    add(p + "body.png", horseBody(*coat));
    add(p + "head.png", horseHead(*coat));
    add(p + "tail.png", horseTail(*coat));
    add(p + "leg_front_far.png", horseLeg(*coat, false, true));
    add(p + "leg_front_near.png", horseLeg(*coat, false, false));
    add(p + "leg_hind_far.png", horseLeg(*coat, true, true));
    add(p + "leg_hind_near.png", horseLeg(*coat, true, false));
  }
}

}  // namespace

void registerFighterRecipes(Registry& registry) {
  registry.add("fighters.hero", addHero);
  registry.add("fighters.carriage", addCarriage);
}

}  // namespace assetgen

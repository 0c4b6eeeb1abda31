// Enemy recipes: the part pictures of the eleven enemy armatures. Four rigs
// (lean and heavy walkers, fliers, the mule, the airship) are dressed in each
// enemy's own colours and gear, so every enemy reads apart at a glance: the
// raider's red bandana and pistol, the outlaw's black duster and carbine, the
// sharpshooter's poncho and long rifle; brass, iron and blue steel for the
// three marshals' armour, rust and scrap for the colossus. Everything faces
// left and is drawn around its bone's pivot; the joints are the ones
// tools/armaturegen/enemies.py writes, so the two files change together.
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

// Paints the parts of eleven enemies and files them in one sheet per enemy. Walkers and fliers are
// described by small records of colours and gear, which the shared drawing functions turn into
// pictures; the mule and the airship have drawing functions of their own. Each picture is made on
// a pivotCanvas with the joint at the origin, y up and the enemy facing left, and later calls
// cover earlier ones. addEnemies goes through them, and the add functions send the results through
// a Sheet, which builds the names. Limbs on the far side reuse the near drawing with tones put
// through farSide.
constexpr double kPi = std::numbers::pi;

// Each tone lists a middle, a darker and a lighter colour, in that order.
constexpr Tone kBlack{Color::hex(0x34302E), Color::hex(0x211E1C), Color::hex(0x58524E)};
constexpr Tone kDenim{Color::hex(0x5A6A8A), Color::hex(0x3E4A66), Color::hex(0x8494B4)};
constexpr Tone kKhaki{Color::hex(0xB8A070), Color::hex(0x8A744C), Color::hex(0xDCC898)};
constexpr Tone kPoncho{Color::hex(0x6E8A4A), Color::hex(0x4E6632), Color::hex(0x98B472)};
constexpr Tone kBoot{Color::hex(0x4A2E1E), Color::hex(0x301C10), Color::hex(0x6E4630)};
constexpr Tone kIron{Color::hex(0x6C6E72), Color::hex(0x4A4C50), Color::hex(0x9A9EA4)};
constexpr Tone kBlueSteel{Color::hex(0x4E6A8E), Color::hex(0x344A66), Color::hex(0x8AA8CC)};
constexpr Tone kRust{Color::hex(0xA0522D), Color::hex(0x6E3418), Color::hex(0xCC7A4A)};
constexpr Tone kMule{Color::hex(0x8C7A6A), Color::hex(0x66564A), Color::hex(0xB4A292)};
constexpr Tone kMuleDark{Color::hex(0x4E4038), Color::hex(0x342A24), Color::hex(0x6E5E54)};
constexpr Tone kCanvas{Color::hex(0xD8C8A8), Color::hex(0xAE9C7C), Color::hex(0xF4E8CC)};
constexpr Tone kFeather{Color::hex(0x5A4A44), Color::hex(0x3C302C), Color::hex(0x7E6C64)};
constexpr Tone kVulture{Color::hex(0x3E3A44), Color::hex(0x28252C), Color::hex(0x625C6A)};

// Names the frames of one enemy. For "dust_raider" and part "body" the sheet is
// armature/enemy/dust_raider0 and the frame dust_raider/body.png. It holds a reference to the
// AssetSet, so it must not outlive it; the add functions keep it as a local.
struct Sheet {
  AssetSet& assets;
  std::string name;
  void add(const std::string& part, Surface s) const {
    assets.addFrame("armature/enemy/" + name + "0", name + "/" + part + ".png", std::move(s));
  }
};

// The muzzle or blast flash that each enemy has in its sheet. The layers scale with size, so one
// number sets the whole picture: at 20 the glow reaches 19, the star's points 16, its notches 6
// and the cream centre 4.4.
Surface flash(const Color& colour, double size) {
  return pivotCanvas(size, size, [=](cairo_t* cr) {
    glow(cr, {0, 0}, size * 0.95, colour.withAlpha(0.9));
    fillPath(cr, starPath(0, 0, size * 0.8, size * 0.3, 7, 0.3), palette::kFireCore);
    fillPath(cr, circlePath(0, 0, size * 0.22), palette::kCream);
  });
}

// --- Walkers ----------------------------------------------------------------

// How a walker is dressed. The joints (enemies.py): lean hip 7, neck 80,
// shoulders (10, 70) and (-8, 68), leg 104; heavy hip 16, neck 100,
// shoulders (26, 86) and (-24, 84), leg 96.
enum class Gun { Pistol, Carbine, LongRifle, Cannon, BigCannon, Hammer };
// Chooses more than the hat. walkerBody also reads it: Bandana adds a strap across the chest,
// Sombrero swaps the coat for a poncho, and Scrap replaces the badge with a patch and a glowing
// core. The first three values go with lean walkers and the last three with heavy ones, and the
// final else branches rely on that.
enum class Headgear { Bandana, Outlaw, Sombrero, Helmet, Crown, Scrap };

// Filled by position in walkers(), so a new or moved field means changing each row of that table.
struct Walker {
  const char* name;
  // Selects the rig: joint distances, canvas sizes and which branch each drawing function takes.
  bool heavy;
  // Heavy walkers are painted mainly from metal, with coat as the chest plate. Lean ones take
  // their clothes from shirt, trousers, coat and hat.
  Tone shirt, trousers, coat, hat, metal;
  Headgear head;
  Gun gun;
  // x has to be negative, since walkerFrontArm takes its negated value as the length of the gun.
  Point muzzle;  // relative to the front shoulder
  // Lights the visor slot of a heavy helmet; a lean face has a plain ink eye.
  Color eye;
};

// The feet are placed from this length, and the soles reach a little below it: 6 px for a lean
// boot, 10 for a heavy foot. walkerLeg's canvas adds 18 to leave room for that and the outline.
double legLength(const Walker& w) { return w.heavy ? 96 : 104; }

Surface walkerLeg(const Walker& w, bool front) {
  const double L = legLength(w);
  return pivotCanvas(w.heavy ? 42 : 30, L + 18, [=](cairo_t* cr) {
    // Both legs have the same shape and differ in tone alone, so they can swing past each other
    // and still be told apart.
    const Tone cloth = front ? w.trousers : farSide(w.trousers, 0.3);
    if (w.heavy) {
      const Tone metal = front ? w.metal : farSide(w.metal, 0.3);
      // Hip, knee and ankle, each with its own thickness. With a length of 96 the knee is at y -48
      // and the ankle near -83, where the foot drawn afterwards covers its end.
      part(cr, limbPath({{0, 0}, {-4, -L * 0.5}, {2, -L * 0.86}}, {20, 18, 16}), metal, {6, 2}, kPartLine);
      // Sits on the knee point of the limb above and hides the bend; move the two together.
      part(cr, ellipsePath(-3, -L * 0.5, 15, 12), front ? palette::kBrass : farSide(palette::kBrass, 0.3), {3, 1.5},
           kPartLineThin);
      // Reaches 34 px to the left of the hip but 16 to the right, because the toes point the way
      // the walker faces.
      part(cr, roundedRectPath(-34, -L - 10, 50, 22, 8), metal, {5, 2}, kPartLine);
    } else {
      part(cr, limbPath({{0, 0}, {-3, -L * 0.5}, {2, -L * 0.86}}, {12, 10, 9}), cloth, {4, 1.5}, kPartLine);
      const Tone boot = front ? kBoot : farSide(kBoot, 0.3);
      part(cr, smoothPath({{-22, -L - 6}, {-20, -L + 6}, {-4, -L + 22}, {9, -L + 18}, {10, -L - 6}}, 0.5), boot,
           {3, 1.5}, kPartLineThin);
    }
  });
}

// Drawn upward from the hips at the origin to the neck. The value of neck matches the joint height
// given above for each rig, so the head's bone meets the top of the torso.
Surface walkerBody(const Walker& w) {
  const double neck = w.heavy ? 100 : 80;
  return pivotCanvas(w.heavy ? 70 : 44, neck + 16, [=](cairo_t* cr) {
    if (w.heavy) {
      part(cr, smoothPath({{-40, -8}, {-56, 50}, {-44, neck + 6}, {44, neck + 6}, {58, 50}, {40, -8}}, 0.6), w.metal,
           {9, 3}, kPartLine);
      // Rivets and a chest plate; a badge on the lawmen.
      part(cr, roundedRectPath(-30, 30, 60, 44, 10), w.coat, {5, 2}, kPartLineThin);
      // The rivets span x 32.5 to 39.5 on either side, just clear of the chest plate, which ends
      // at 30.
      for (double x : {-36.0, 36.0})
        for (double y : {10.0, 50.0, 86.0}) fillPath(cr, circlePath(x, y, 3.5), w.metal.light);
      if (w.head != Headgear::Scrap) {
        part(cr, starPath(-10, 54, 12, 5, 5, kPi / 2), palette::kBrass, {2, 1}, kPartLineThin);
      } else {
        part(cr, polygonPath({{-20, 40}, {6, 46}, {10, 24}, {-16, 20}}), kRust, {3, 1}, kPartLineThin);
        // The glow goes down before the disc, so the light spreads from behind it and the disc
        // keeps a crisp edge.
        glow(cr, {4, 62}, 16, palette::kFire.withAlpha(0.8));
        part(cr, circlePath(4, 62, 8), palette::kFlame, {2, 1}, kPartLineThin);
      }
      // Painted last to cover the bottom edge of the hull and, with it, the place where the legs
      // join.
      part(cr, roundedRectPath(-42, -10, 84, 16, 6), palette::kLeather, {3, 1}, kPartLineThin);
    } else {
      part(cr, smoothPath({{-18, -6}, {-22, 40}, {-16, neck + 2}, {16, neck + 2}, {22, 40}, {18, -6}}, 0.6), w.shirt,
           {5, 2}, kPartLine);
      // An open coat or poncho over the shirt.
      if (w.head == Headgear::Sombrero) {
        part(cr, polygonPath({{-30, 30}, {-14, neck}, {16, neck}, {32, 30}, {0, 18}}), w.coat, {5, 2}, kPartLine);
        // Four stripes 14 px apart and 6 wide, set low so that they run along the poncho's hem.
        for (double x : {-18.0, -4.0, 10.0, 24.0}) fillPath(cr, roundedRectPath(x - 3, 24, 6, 10, 2), palette::kRed.base);
      } else {
        // The two coat fronts stop short of each other. The gap, 16 px at the neck and wider
        // below, is where the shirt shows.
        part(cr, polygonPath({{-20, -10}, {-22, neck - 4}, {-8, neck}, {-10, 10}}), w.coat, {3, 1.5}, kPartLineThin);
        part(cr, polygonPath({{20, -14}, {22, neck - 4}, {8, neck}, {12, 6}}), w.coat, {3, 1.5}, kPartLineThin);
      }
      // The belt and buckle follow the coat so that they lie over its fronts.
      part(cr, roundedRectPath(-20, -6, 40, 10, 4), palette::kLeather, {2, 1}, kPartLineThin);
      part(cr, roundedRectPath(-6, -6, 10, 10, 2), palette::kBrass, {2, 1}, kPartLineThin);
      if (w.head == Headgear::Bandana) {
        outlinedLine(cr, [](cairo_t* c) { cairo_move_to(c, -16, 64); cairo_line_to(c, 18, 20); }, 6,
                     palette::kBrass.base);
      }
    }
  });
}

// The origin is the neck joint. Heavy and lean heads share nothing but the canvas call: the heavy
// branch draws a helmet and returns, and the rest builds a face from the neck upwards, then what
// covers it, then the hat.
Surface walkerHead(const Walker& w) {
  return pivotCanvas(w.heavy ? 52 : 44, w.heavy ? 64 : 62, [=](cairo_t* cr) {
    if (w.heavy) {
      // A riveted helmet with a glowing visor slot; the face is the machine's.
      const PathFn helm = smoothPath({{-30, 0}, {-34, 34}, {-20, 56}, {20, 56}, {34, 34}, {30, 0}}, 0.6);
      part(cr, helm, w.metal, {7, 2}, kPartLine);
      // The dark slot comes first, then the glow, then the lit strip. The strip is 22 by 6 inside
      // a slot of 34 by 10, which leaves a dark border round the light.
      fillPath(cr, roundedRectPath(-34, 22, 34, 10, 4), palette::kInk);
      glow(cr, {-22, 27}, 16, w.eye.withAlpha(0.8));
      fillPath(cr, roundedRectPath(-32, 24, 22, 6, 3), w.eye);
      // The pieces on top start a few pixels below the helmet's top at y 56, so no gap opens
      // between them and the dome.
      if (w.head == Headgear::Crown) {
        part(cr, polygonPath({{-26, 54}, {-20, 72}, {-8, 58}, {0, 76}, {8, 58}, {20, 72}, {26, 54}}), palette::kBrass,
             {3, 1}, kPartLineThin);
      } else if (w.head == Headgear::Scrap) {
        part(cr, polygonPath({{-10, 50}, {-4, 70}, {4, 52}}), kRust, {2, 1}, kPartLineThin);
        part(cr, polygonPath({{8, 52}, {18, 66}, {22, 48}}), kIron, {2, 1}, kPartLineThin);
      } else {
        part(cr, roundedRectPath(-22, 50, 44, 8, 3), palette::kBrass, {2, 1}, kPartLineThin);
        part(cr, capsulePath({0, 58}, {6, 70}, 4), palette::kBrass, {2, 1}, kPartLineThin);
      }
      // Ends the drawing here; going on would paint a skin face and a hat over the helmet.
      return;
    }
    // The neck goes first, so the chin covers its upper end.
    part(cr, capsulePath({0, 0}, {0, 10}, 8), palette::kSkin, {2, 1}, kPartLineThin);
    const PathFn face = smoothPath({{-18, 10}, {-22, 28}, {-14, 44}, {8, 46}, {18, 30}, {14, 10}, {0, 4}}, 0.8);
    part(cr, face, palette::kSkin, {5, 2}, kPartLine);
    part(cr, ellipsePath(-22, 26, 5, 4), palette::kSkin, {1.5, 1}, kPartLineThin);  // nose
    fillPath(cr, ellipsePath(-12, 32, 3, 3.5), palette::kInk);
    fillPath(cr, barPath({-18, 39}, {-6, 38}, 2), palette::kOutline);  // a scowl
    if (w.head == Headgear::Bandana) {
      // The cloth's top edge stays near y 24, below the eye at 32 and the scowl at 38, so the
      // expression remains visible.
      part(cr, polygonPath({{-24, 24}, {-20, 8}, {4, 4}, {16, 20}, {-2, 22}}), palette::kRed, {3, 1.5}, kPartLineThin);
      fillPath(cr, circlePath(-8, 14, 2), palette::kCream);
      fillPath(cr, circlePath(4, 12, 2), palette::kCream);
    } else if (w.head == Headgear::Outlaw) {
      part(cr, polygonPath({{-20, 20}, {-16, 6}, {6, 4}, {14, 16}}), kBlack, {2, 1}, kPartLineThin);  // beard
    } else {
      // Reached by the Sombrero among lean walkers: a moustache in place of a mask or beard.
      part(cr, polygonPath({{-20, 22}, {-8, 20}, {-2, 14}, {-10, 18}}), palette::kDarkWood, {1, 1}, kPartLineThin);
    }
    // Hats: the brim first, then the crown.
    if (w.head == Headgear::Sombrero) {
      // At 88 px this brim is wider than the 70 px one in the other branch, which sets the
      // sharpshooter's outline apart. The crown starts below the top of the brim, and the band is
      // laid over it last.
      part(cr, ellipsePath(0, 46, 44, 9), w.hat, {4, 2}, kPartLine);
      part(cr, smoothPath({{-16, 48}, {-12, 68}, {0, 74}, {12, 68}, {16, 48}}, 0.6), w.hat, {4, 2}, kPartLine);
      fillPath(cr, barPath({-15, 52}, {15, 52}, 3), palette::kRed.base);
    } else {
      part(cr, smoothPath({{-36, 44}, {-30, 52}, {30, 52}, {34, 46}, {0, 42}}, 0.5), w.hat, {3, 1.5}, kPartLine);
      part(cr, smoothPath({{-18, 50}, {-18, 70}, {0, 66}, {16, 72}, {18, 50}}, 0.5), w.hat, {4, 2}, kPartLine);
      // The hat shape is shared by the raider and the outlaw; the band's colour, steel or leather,
      // tells them apart along with the hat's own tone.
      fillPath(cr, barPath({-17, 54}, {17, 54}, 2.5), w.head == Headgear::Outlaw ? palette::kSteel.light
                                                                                : palette::kLeather.light);
    }
  });
}

// Hangs down from the shoulder with an empty hand. The hand is centred 4 px below the end of the
// sleeve, so the two overlap. Both are toned down by farSide because the arm is behind the body.
Surface walkerBackArm(const Walker& w) {
  const double r = w.heavy ? 16 : 9;
  return pivotCanvas(w.heavy ? 40 : 26, w.heavy ? 80 : 64, [=](cairo_t* cr) {
    const Tone sleeve = farSide(w.heavy ? w.metal : w.coat, 0.3);
    // The .0 in the conditional values matters: they are not constants, and an int that is not a
    // constant cannot be narrowed to double inside braces.
    part(cr, limbPath({{0, 0}, {-4, w.heavy ? -34.0 : -28.0}, {-10, w.heavy ? -58.0 : -50.0}}, {r, r * 0.9, r * 0.8}), sleeve,
         {4, 1.5}, kPartLine);
    part(cr, circlePath(-10, w.heavy ? -62 : -54, r * 0.9), farSide(w.heavy ? w.metal : kBoot, 0.2), {2, 1},
         kPartLineThin);
  });
}

// The front arm reaches left from the shoulder with the gun in its hand.
Surface walkerFrontArm(const Walker& w) {
  // The gun is measured back from its muzzle, while the hand stays near x -46. A longer reach
  // therefore lengthens the barrel and leaves the arm as it is. For the dust raider's muzzle at
  // -92 the reach is 92 and the canvas extends 112 to each side.
  const double reach = -w.muzzle.x;
  return pivotCanvas(reach + 20, w.heavy ? 48 : 34, [=](cairo_t* cr) {
    // The gun's parts and the hand are placed from this height, so changing the muzzle's y raises
    // or lowers them together.
    const double my = w.muzzle.y;
    switch (w.gun) {
      case Gun::Pistol:
        // The barrel starts 4 px inside the muzzle point and is always 44 long: for a reach of 92
        // it runs from x -88 to -44, ending inside the frame drawn next.
        part(cr, roundedRectPath(-reach + 4, my - 4, 44, 10, 3), palette::kSteel, {3, 1}, kPartLineThin);
        part(cr, roundedRectPath(-56, my - 10, 22, 18, 5), palette::kGunmetal, {3, 1}, kPartLineThin);
        part(cr, polygonPath({{-44, my - 6}, {-36, my - 30}, {-26, my - 28}, {-32, my - 4}}), palette::kWood, {2, 1},
             kPartLineThin);
        break;
      case Gun::Carbine:
      case Gun::LongRifle: {
        // How far the butt extends behind the shoulder. The rest of the two long guns is shared,
        // apart from the scope.
        const double stock = w.gun == Gun::LongRifle ? 24 : 16;
        part(cr, polygonPath({{-30, my - 6}, {stock, my - 20}, {stock + 4, my - 6}, {-30, my + 4}}), palette::kWood,
             {3, 1}, kPartLineThin);
        // The width is derived so that the barrel ends at x -28 whatever the reach: for 112 it
        // starts at -110 and is 82 long. The brass receiver then covers the joint between barrel
        // and stock.
        part(cr, roundedRectPath(-reach + 2, my - 3, reach - 30, 8, 3), palette::kGunmetal, {2, 1}, kPartLineThin);
        part(cr, roundedRectPath(-64, my - 8, 38, 14, 4), palette::kBrass, {3, 1}, kPartLineThin);
        if (w.gun == Gun::LongRifle) {
          part(cr, roundedRectPath(-72, my + 8, 36, 8, 3), palette::kSteel, {2, 1}, kPartLineThin);  // scope
        }
        break;
      }
      case Gun::Cannon:
      case Gun::BigCannon:
      case Gun::Hammer: {
        // Half the barrel's height, not its full width; BigCannon and Hammer share the larger
        // size.
        const double bore = w.gun == Gun::Cannon ? 14 : 18;
        part(cr, roundedRectPath(-reach + 2, my - bore, reach - 26, bore * 2, bore * 0.6), w.metal, {6, 2}, kPartLine);
        // One band sits 14 px behind the muzzle and the other just past the middle. For a reach of
        // 118 they are at x -104 and about -65. Each stands 4 px proud of the barrel above and
        // below.
        for (double x : {-reach + 14, -reach * 0.55}) {
          part(cr, roundedRectPath(x - 5, my - bore - 4, 10, bore * 2 + 8, 3), palette::kBrass, {2, 1},
               kPartLineThin);
        }
        fillPath(cr, ellipsePath(-reach + 3, my, 4, bore * 0.6), palette::kInk);
        // With the colossus's reach of 150 the glow is centred at x -45, almost under the hand at
        // -46, so the fist painted later covers its middle and the light shows round it.
        if (w.gun == Gun::Hammer) glow(cr, {-reach * 0.3, my}, 20, palette::kFire.withAlpha(0.6));
        break;
      }
    }
    const double r = w.heavy ? 16 : 9;
    const Tone sleeve = w.heavy ? w.metal : w.coat;
    // Drawn after the gun, so the sleeve and then the hand lie over the grip and the walker
    // appears to hold it.
    part(cr, limbPath({{0, 0}, {-20, -12}, {-44, my - 2}}, {r, r * 0.9, r * 0.8}), sleeve, {4, 1.5}, kPartLine);
    part(cr, circlePath(-46, my, r * 0.85), w.heavy ? w.metal : kBoot, {2, 1}, kPartLineThin);
  });
}

// Both rigs produce the same seven part names, so lean and heavy walkers differ in their pictures
// but not in the frames they offer.
void addWalker(AssetSet& a, const Walker& w) {
  const Sheet s{a, w.name};
  s.add("leg_back", walkerLeg(w, false));
  s.add("leg_front", walkerLeg(w, true));
  s.add("body", walkerBody(w));
  s.add("head", walkerHead(w));
  s.add("arm_back", walkerBackArm(w));
  s.add("arm_front", walkerFrontArm(w));
  s.add("flash", flash(palette::kFire, w.heavy ? 34 : 20));
}

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. Rows follow the field order of Walker. A heavy row needs a heavy headgear and one
// of the last three guns, whose barrels are painted in metal.
const std::vector<Walker>& walkers() {
  static const std::vector<Walker> kWalkers = {
      {"dust_raider", false, palette::kCloth, kDenim, palette::kLeather, palette::kLeather, kIron, Headgear::Bandana,
       Gun::Pistol, {-92, -6}, palette::kRed.base},
      {"raider_outlaw", false, palette::kRed, kBlack, kBlack, kBlack, kIron, Headgear::Outlaw, Gun::Carbine,
       {-112, -4}, palette::kRed.base},
      {"canyon_sharpshooter", false, kKhaki, palette::kLeather, kPoncho, kKhaki, kIron, Headgear::Sombrero,
       Gun::LongRifle, {-138, -2}, palette::kRed.base},
      {"iron_deputy", true, kIron, kIron, palette::kBrass, kIron, palette::kBrass, Headgear::Helmet, Gun::Cannon,
       {-118, -12}, palette::kFireCore},
      {"iron_marshal", true, kIron, kIron, palette::kDarkWood, kIron, kIron, Headgear::Helmet, Gun::Cannon,
       {-128, -12}, palette::kFire},
      {"steel_marshal", true, kBlueSteel, kBlueSteel, palette::kGunmetal, kBlueSteel, kBlueSteel, Headgear::Crown,
       Gun::BigCannon, {-140, -12}, palette::kFrost},
      {"scrap_colossus", true, kRust, kRust, palette::kGunmetal, kRust, kRust, Headgear::Scrap, Gun::Hammer,
       {-150, -16}, palette::kFire},
  };
  return kWalkers;
}

// --- Fliers -------------------------------------------------------------------

struct Flier {
  const char* name;
  Tone body, wing;
  Color eye;
  // Hangs a round bomb under the body; the remaining parts are the same for both kinds.
  bool bomb;
};

Surface flierBody(const Flier& f) {
  return pivotCanvas(66, 36, [=](cairo_t* cr) {
    part(cr, smoothPath({{-38, 4}, {-20, 22}, {26, 16}, {44, 2}, {24, -18}, {-20, -16}}, 0.7), f.body, {6, 2},
         kPartLine);
    // A hooked brass beak and a lens eye, facing left.
    part(cr, polygonPath({{-36, 10}, {-60, 2}, {-52, -6}, {-36, -4}}), palette::kBrass, {3, 1}, kPartLineThin);
    // Ink socket, glow, then the bright lens. The lens radius of 4.5 inside a socket of 8 leaves a
    // dark ring that keeps the eye distinct from the body.
    fillPath(cr, circlePath(-26, 8, 8), palette::kInk);
    glow(cr, {-26, 8}, 12, f.eye.withAlpha(0.8));
    fillPath(cr, circlePath(-26, 8, 4.5), f.eye);
    for (double x : {-6.0, 10.0, 26.0}) fillPath(cr, circlePath(x, -6, 2.5), f.body.light);
    // The mast starts inside the body's top edge and rises to y 28, towards where the separate
    // rotor part turns.
    part(cr, roundedRectPath(-4, 14, 8, 14, 3), palette::kGunmetal, {2, 1}, kPartLineThin);  // rotor mast
    if (f.bomb) {
      part(cr, circlePath(0, -26, 11), palette::kGunmetal, {3, 1}, kPartLineThin);
      fillPath(cr, barPath({0, -14}, {0, -18}, 3), palette::kOutline);
    }
  });
}

// The wing root is at the origin, so turning the bone makes the wing flap about the shoulder. The
// front and back wings have the same shape, the back one being darker.
Surface flierWing(const Flier& f, bool front) {
  return pivotCanvas(64, 40, [=](cairo_t* cr) {
    const Tone wing = front ? f.wing : farSide(f.wing, 0.35);
    part(cr, smoothPath({{-6, -4}, {10, 20}, {44, 34}, {58, 28}, {40, 10}, {50, 4}, {26, -6}}, 0.6), wing, {4, 1.5},
         kPartLine);
    for (int i = 0; i < 3; ++i) {
      // Three ribs that draw together towards the tip: they start 12 px apart at x 14, 26 and 38
      // and end 10 apart at 30, 40 and 50. Starting from 14.0 keeps the sum a double, which the
      // braces require.
      fillPath(cr, barPath({14.0 + 12 * i, 6}, {30.0 + 10 * i, 22}, 1.5), wing.shade);
    }
  });
}

Surface flierTail(const Flier& f) {
  return pivotCanvas(34, 24, [=](cairo_t* cr) {
    part(cr, polygonPath({{-4, 4}, {26, 18}, {30, 4}, {26, -10}, {-4, -4}}), farSide(f.wing, 0.15), {3, 1},
         kPartLineThin);
  });
}

// A translucent disc seen nearly edge-on suggests the spin, with a solid blade and hub over it. It
// takes no colours from Flier, so both drones carry the same rotor.
Surface rotor() {
  return pivotCanvas(44, 10, [](cairo_t* cr) {
    fillPath(cr, ellipsePath(0, 0, 40, 5), palette::kSteel.light.withAlpha(0.6));
    part(cr, barPath({-36, 0}, {36, 0}, 2.5), palette::kSteel, {1, 0.5}, kPartLineThin);
    part(cr, circlePath(0, 0, 5), palette::kBrass, {1, 0.5}, kPartLineThin);
  });
}

void addFlier(AssetSet& a, const Flier& f) {
  const Sheet s{a, f.name};
  s.add("body", flierBody(f));
  s.add("wing_front", flierWing(f, true));
  s.add("wing_back", flierWing(f, false));
  s.add("tail", flierTail(f));
  s.add("rotor", rotor());
  s.add("flash", flash(palette::kFire, 26));
}

// --- The powder mule ----------------------------------------------------------

Surface muleLeg(bool near) {
  // One drawing serves for near and far legs. The hoof's top edge is level with the end of the
  // limb, whose rounded tip it covers.
  return pivotCanvas(16, 70, [=](cairo_t* cr) {
    const Tone coat = near ? kMule : farSide(kMule, 0.35);
    part(cr, limbPath({{0, 0}, {-2, -30}, {0, -54}}, {10, 7, 6}), coat, {3, 1}, kPartLine);
    part(cr, roundedRectPath(-8, -66, 16, 12, 3), near ? kMuleDark : farSide(kMuleDark, 0.3), {2, 1}, kPartLineThin);
  });
}

Surface muleBody() {
  return pivotCanvas(84, 44, [](cairo_t* cr) {
    part(cr, smoothPath({{-66, 14}, {-50, 36}, {40, 34}, {72, 18}, {70, -14}, {30, -24}, {-40, -22}, {-68, -6}}, 0.7),
         kMule, {8, 2}, kPartLine);
    // Translucent, so the belly becomes paler while the coat's shading still shows through.
    fillPath(cr, smoothPath({{-50, -18}, {-10, -24}, {30, -20}, {0, -8}}, 0.7), palette::kCloth.base.withAlpha(0.6));
    part(cr, roundedRectPath(-20, 18, 56, 16, 5), palette::kRed, {3, 1}, kPartLineThin);  // saddle blanket
  });
}

Surface muleHead() {
  return pivotCanvas(54, 56, [](cairo_t* cr) {
    // The neck is painted before the head so that the jaw overlaps it. It starts at (8, -4),
    // behind the origin, which lets its thick end sink into the body when the head nods.
    part(cr, taperPath({8, -4}, 18, {-22, 20}, 14), kMule, {4, 1.5}, kPartLine);
    part(cr, smoothPath({{-18, 30}, {-44, 12}, {-50, -4}, {-36, -10}, {-14, 6}}, 0.7), kMule, {5, 2}, kPartLine);
    fillPath(cr, ellipsePath(-44, -2, 5, 4), kMuleDark.base);
    // Two copies of one ear, the second 12 px further back and painted over the first.
    for (double dx : {0.0, 12.0}) {
      part(cr, smoothPath({{-16 + dx, 28}, {-22 + dx, 52}, {-12 + dx, 54}, {-8 + dx, 30}}, 0.6), kMuleDark, {2, 1},
           kPartLineThin);
    }
    fillPath(cr, circlePath(-24, 18, 3.5), palette::kInk);
    outlinedLine(cr, [](cairo_t* c) { cairo_move_to(c, -38, -6); cairo_line_to(c, -10, 16); }, 4,
                 palette::kLeather.base);
  });
}

// Two crates centred 18 px either side of the pivot, each 32 wide, which leaves 4 px between them.
// Each X is 12 px square and centred at y -2, so it fits between the straps at -12 and 10.
Surface mulePack() {
  return pivotCanvas(46, 40, [](cairo_t* cr) {
    for (double x : {-18.0, 18.0}) {
      part(cr, roundedRectPath(x - 16, -20, 32, 40, 8), palette::kWood, {5, 2}, kPartLine);
      for (double y : {-12.0, 10.0}) fillPath(cr, barPath({x - 15, y}, {x + 15, y}, 2.5), palette::kGunmetal.base);
      fillPath(cr, barPath({x - 6, 4}, {x + 6, -8}, 1), palette::kCream);  // a painted X
      fillPath(cr, barPath({x - 6, -8}, {x + 6, 4}, 1), palette::kCream);
    }
    // A cord that leaves the top of the left crate at y 20 and curls up to y 34.
    outlinedLine(cr, [](cairo_t* c) {
      cairo_move_to(c, -18, 20);
      cairo_curve_to(c, -18, 30, -6, 28, -6, 34);
    }, 3, palette::kCloth.shade);
  });
}

Surface muleTail() {
  return pivotCanvas(16, 36, [](cairo_t* cr) {
    part(cr, smoothPath({{-2, 2}, {8, -8}, {6, -30}, {12, -32}, {14, -8}, {4, 6}}, 0.6), kMuleDark, {2, 1},
         kPartLineThin);
  });
}

void addMule(AssetSet& a) {
  const Sheet s{a, "powder_mule"};
  s.add("body", muleBody());
  s.add("head", muleHead());
  s.add("pack", mulePack());
  s.add("tail", muleTail());
  s.add("leg_near", muleLeg(true));
  s.add("leg_far", muleLeg(false));
  s.add("flash", flash(palette::kFire, 16));
}

// --- The airship ----------------------------------------------------------------

Surface envelope() {
  return pivotCanvas(178, 64, [](cairo_t* cr) {
    // Kept as a path because it is used three times: for the fill, for the clip and for the final
    // outline.
    const PathFn gas = smoothPath({{-170, 0}, {-130, 44}, {0, 58}, {130, 44}, {172, 4}, {130, -40}, {0, -52},
                                   {-130, -40}},
                                  0.8);
    part(cr, gas, kCanvas, {12, 3}, kPartLine);
    cairo_save(cr);
    // Clears whatever path is still current; otherwise it would become part of the clip.
    cairo_new_path(cr);
    gas(cr);
    cairo_clip(cr);
    // The stripes run from y -60 to 60, beyond the envelope at both ends, and rely on the clip to
    // be cut to its curve. Each leans 8 px to the right on its way up.
    for (double x : {-90.0, -30.0, 30.0, 90.0}) fillPath(cr, barPath({x, -60}, {x + 8, 60}, 10), palette::kRed.base);
    // The clip has to go before the outline is stroked, or the outer half of that line would be
    // cut away.
    cairo_restore(cr);
    // Strokes the edge again, because the stripes were painted right up to it and over the inner
    // part of the line.
    strokeOutline(cr, gas, kPartLine);
    // The thunderbird painted on the nose.
    part(cr, polygonPath({{-150, 6}, {-120, 20}, {-110, 2}, {-96, 18}, {-100, -6}, {-124, -14}}), palette::kBlue,
         {2, 1}, kPartLineThin);
    fillPath(cr, circlePath(-134, 6, 3), palette::kCream);
  });
}

Surface gondola() {
  return pivotCanvas(74, 40, [](cairo_t* cr) {
    // Struts towards the envelope, leaning inwards: x 40 at the foot becomes 24 at the top,
    // mirrored on the left.
    for (double x : {-40.0, 40.0}) fillPath(cr, barPath({x, 18}, {x * 0.6, 38}, 1.5), palette::kOutline);
    part(cr, smoothPath({{-64, 14}, {64, 14}, {56, -14}, {-52, -18}}, 0.3), palette::kWood, {6, 2}, kPartLine);
    for (double x : {-36.0, -12.0, 12.0, 36.0}) {
      part(cr, roundedRectPath(x - 7, -2, 14, 10, 3), palette::kBrass, {2, 1}, kPartLineThin);
      // The lit pane is 3 px smaller than its brass frame at the sides and 2 px at top and bottom,
      // so a border remains.
      fillPath(cr, roundedRectPath(x - 4, 0, 8, 6, 2), palette::kFireCore);
    }
    part(cr, roundedRectPath(-30, -30, 20, 14, 3), palette::kGunmetal, {2, 1}, kPartLineThin);  // bomb bay
  });
}

// Seen from the side, so the blur is a tall, narrow ellipse, 12 by 72, behind the solid blade.
Surface propeller() {
  return pivotCanvas(12, 40, [](cairo_t* cr) {
    fillPath(cr, ellipsePath(0, 0, 6, 36), palette::kWood.light.withAlpha(0.5));
    part(cr, barPath({0, -34}, {0, 34}, 4), palette::kWood, {1, 0.5}, kPartLineThin);
    part(cr, circlePath(0, 0, 6), palette::kBrass, {1, 0.5}, kPartLineThin);
  });
}

Surface fin() {
  return pivotCanvas(40, 40, [](cairo_t* cr) {
    part(cr, polygonPath({{-20, -10}, {28, 32}, {34, 0}, {28, -34}, {-20, 10}}), palette::kRed, {4, 1.5}, kPartLine);
  });
}

void addAirship(AssetSet& a) {
  const Sheet s{a, "thunderbird"};
  s.add("envelope", envelope());
  s.add("gondola", gondola());
  s.add("propeller", propeller());
  s.add("fin", fin());
  s.add("flash", flash(palette::kFire, 22));
}

// Seven walkers from the table, two fliers, the mule and the airship make the eleven enemies. A
// new walker needs just a row in walkers(), while a new flier needs a call here.
void addEnemies(AssetSet& a) {
  for (const Walker& w : walkers()) addWalker(a, w);
  addFlier(a, {"buzzard_drone", kFeather, palette::kBrass, palette::kFireCore, false});
  addFlier(a, {"vulture_drone", kVulture, kIron, palette::kRed.light, true});
  addMule(a);
  addAirship(a);
}

}  // namespace

void registerEnemyRecipes(Registry& registry) { registry.add("enemies.all", addEnemies); }

}  // namespace assetgen

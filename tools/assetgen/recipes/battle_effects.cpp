// Battle effect recipes: the part pictures of the projectiles ("bullet/..."),
// the muzzle, impact and item effects ("effect/...") and the buff glows
// ("buff/...") that tools/armaturegen/battle_effects.py rigs. Each armature
// has a sheet of its own; parts are centred on their bone's pivot.
// Projectiles point right; a burst is a glow, a core, a ring and flying bits,
// coloured for what it is (fire, frost, sparks, healing, a shield).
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

// Binds a set of frames to one sheet. It keeps a reference to the AssetSet, so a Sheet must not
// outlive the set it was built with.
struct Sheet {
  AssetSet& assets;
  std::string folder, name;
  // The folder, the name and a trailing 0 make the sheet path, and the name prefixes the frame:
  // "bullet" and "rifle_round" with part "body" give sheet "armature/bullet/rifle_round0" and
  // frame "rifle_round/body.png". Two Sheets built with the same folder and name therefore fill
  // the same sheet.
  void add(const std::string& part, Surface s) const {
    assets.addFrame("armature/" + folder + "/" + name + "0", name + "/" + part + ".png", std::move(s));
  }
};

// --- Projectiles ----------------------------------------------------------------

Surface streak(double length, double width, const Color& colour) {
  // The canvas sizes are half extents about the pivot, which is the origin of the drawing.
  return pivotCanvas(length, width, [=](cairo_t* cr) {
    // The ellipse spans -0.95 to 0.05 of the length, so a 60 long streak runs from x -57 to 3 and
    // its bright head overlaps the pivot a little. The gradient is clear at the tail and strongest
    // at the pivot.
    fillLinear(cr, ellipsePath(-length * 0.45, 0, length * 0.5, width * 0.7), {-length, 0}, {0, 0},
               {{0, colour.withAlpha(0)}, {1, colour.withAlpha(0.85)}});
  });
}

Surface round(double length, double radius, const Tone& tone) {
  return pivotCanvas(length * 0.5 + 6, radius + 6, [=](cairo_t* cr) {
    // The end points are pulled in by the radius so that the round caps bring the total back to
    // `length`. The pellet, 10 long with radius 5, has both ends at 0 and becomes a disc; a length
    // under twice the radius would swap the ends.
    part(cr, capsulePath({-length * 0.5 + radius, 0}, {length * 0.5 - radius, 0}, radius), tone, {2, 1},
         kOutlineSmall);
  });
}

// Draws bombs and balls with +y as up. With fins the body is stretched to 1.3 radii along x;
// without them it stays a circle.
Surface shell(double radius, const Tone& tone, bool fins, bool fuse) {
  return pivotCanvas(radius * 1.8 + 8, radius + 10, [=](cairo_t* cr) {
    // Fins go down first, so the body covers their apex at -0.6 radius and just the spread tail
    // shows, out to -1.7 radii. The canvas half width of 1.8 radii plus 8 leaves room for that.
    if (fins) {
      part(cr, polygonPath({{-radius * 0.6, 0}, {-radius * 1.7, radius * 0.9}, {-radius * 1.7, -radius * 0.9}}),
           palette::kGunmetal, {2, 1}, kOutlineSmall);
    }
    part(cr, ellipsePath(0, 0, radius * (fins ? 1.3 : 1.0), radius), tone, {radius * 0.25, 1.5}, kOutline);
    if (fuse) {
      fillPath(cr, barPath({radius * 0.6, radius * 0.7}, {radius * 0.9, radius * 1.1}, 2), palette::kOutline);
      glow(cr, {radius * 0.95, radius * 1.15}, 8, palette::kFireCore);
    }
    // A highlight in the tone's light shade, up and to the left, painted last so that nothing
    // covers it.
    fillPath(cr, ellipsePath(-radius * 0.3, radius * 0.35, radius * 0.3, radius * 0.18), tone.light);
  });
}

void addProjectiles(AssetSet& a) {
  // Each call builds a fresh Sheet, but equal names lead to the same sheet path, so a body and its
  // trail end up together.
  const auto sheet = [&](const char* name) { return Sheet{a, "bullet", name}; };
  sheet("rifle_round").add("body", round(26, 5, palette::kBrass));
  sheet("rifle_round").add("trail", streak(60, 8, palette::kFireCore));
  sheet("pistol_round").add("body", round(18, 4.5, palette::kBrass));
  sheet("pistol_round").add("trail", streak(40, 7, palette::kGlow));
  sheet("pellet").add("body", round(10, 5, palette::kGunmetal));
  sheet("pellet").add("trail", streak(24, 6, palette::kCream));
  sheet("mortar_shell").add("body", shell(16, palette::kGunmetal, true, false));
  sheet("mortar_shell").add("trail", streak(40, 12, palette::kCloth.shade));
  sheet("cannon_ball").add("body", shell(20, palette::kGunmetal, false, true));
  sheet("cannon_ball").add("trail", streak(50, 16, palette::kFire));
  sheet("airship_bomb").add("body", shell(15, palette::kRed, true, false));
  sheet("airship_bomb").add("trail", streak(30, 10, palette::kCloth.shade));
}

// --- Bursts -----------------------------------------------------------------------

enum class Bit { Spark, Ember, Shard, Debris, Plus, None };
enum class Core { Star, Flame, Crystal, Cross, Shield, Bottle };

// One row of the burst table. The parts scale from `radius`: for 50 the glow reaches 50, the ring
// 30, the core 27.5 and a flying bit 8.
struct Burst {
  const char* name;
  double radius;
  // Carries its own alpha, which the glow uses as it is; the ring takes the colour but sets its
  // alpha to 0 at both edges.
  Color glowColour;
  Core core;
  Tone coreTone;
  // None means that no "bit" frame is added for this burst.
  Bit bit;
};

Surface burstGlow(const Burst& b) {
  return pivotCanvas(b.radius + 2, b.radius + 2, [=](cairo_t* cr) { glow(cr, {0, 0}, b.radius, b.glowColour); });
}

Surface burstRing(const Burst& b) {
  const double r = b.radius * 0.6;
  return pivotCanvas(r + 2, r + 2, [=](cairo_t* cr) {
    // The stops run from the inner edge to the outer one, clear at both and cream halfway, so
    // neither edge looks cut. For a burst of radius 50 the band lies between 23.4 and 30 and is
    // brightest at 26.7.
    fillRadial(cr, ringPath(0, 0, r, r * 0.78), {0, 0}, r * 0.78, r,
               {{0, b.glowColour.withAlpha(0)}, {0.5, palette::kCream.withAlpha(0.85)}, {1, b.glowColour.withAlpha(0)}});
  });
}

// Draws the solid middle of the burst at 0.55 of its radius. Shapes are laid out with +y as up, so
// a flame's tip and a bottle's neck have positive y.
Surface burstCore(const Burst& b) {
  const double r = b.radius * 0.55;
  return pivotCanvas(r + 6, r + 6, [=](cairo_t* cr) {
    // Small cores get the thin outline so it doesn't swamp the shape: radius 36 gives r 19.8 and
    // the thin line, radius 50 gives 27.5 and the full one.
    const double line = r >= 24 ? kOutline : kOutlineSmall;
    switch (b.core) {
      case Core::Star:
        part(cr, starPath(0, 0, r, r * 0.45, 8, 0.2), b.coreTone, {r * 0.12, 1.5}, line);
        // Turned 0.4 radians from the outer star, about half the step between its eight points.
        // The hot tips thus sit in the outer star's notches and, at 0.55 r against 0.45 r, reach a
        // little past them.
        fillPath(cr, starPath(0, 0, r * 0.55, r * 0.28, 8, 0.6), palette::kFireCore);
        fillPath(cr, circlePath(0, 0, r * 0.22), palette::kCream);
        break;
      case Core::Flame:
        part(cr, smoothPath({{-r * 0.6, -r * 0.6}, {-r * 0.7, r * 0.1}, {0, r}, {r * 0.7, r * 0.1}, {r * 0.6, -r * 0.6}},
                            0.7),
             b.coreTone, {r * 0.15, 1.5}, line);
        fillPath(cr, ellipsePath(0, -r * 0.2, r * 0.3, r * 0.4), palette::kFireCore);
        break;
      case Core::Crystal:
        part(cr, polygonPath({{0, r}, {r * 0.4, 0}, {0, -r}, {-r * 0.4, 0}}), b.coreTone, {r * 0.12, 1.5}, line);
        // The flat, slightly tilted crystal comes second so that it lies across the upright one.
        part(cr, polygonPath({{-r, r * 0.1}, {0, r * 0.3}, {r, -r * 0.1}, {0, -r * 0.3}}), b.coreTone, {r * 0.08, 1},
             line);
        break;
      // The braces are needed: without them the later case labels would jump past the
      // initialisation of `t`, which C++ rejects.
      case Core::Cross: {
        // Half the width of an arm; the twelve corners combine it with the full reach r.
        const double t = r * 0.32;
        part(cr, polygonPath({{-t, r}, {t, r}, {t, t}, {r, t}, {r, -t}, {t, -t}, {t, -r}, {-t, -r}, {-t, -t}, {-r, -t},
                              {-r, t}, {-t, t}}),
             b.coreTone, {r * 0.1, 1.5}, line);
        break;
      }
      case Core::Shield:
        part(cr, smoothPath({{-r * 0.8, r * 0.8}, {0, r}, {r * 0.8, r * 0.8}, {r * 0.7, 0}, {0, -r}, {-r * 0.7, 0}}, 0.7),
             b.coreTone, {r * 0.12, 1.5}, line);
        part(cr, starPath(0, r * 0.1, r * 0.35, r * 0.15, 5, kPi), palette::kBrass, {1, 1}, kOutlineSmall);
        break;
      case Core::Bottle:
        part(cr, roundedRectPath(-r * 0.4, -r * 0.8, r * 0.8, r * 1.1, r * 0.2), b.coreTone, {r * 0.1, 1.5}, line);
        part(cr, roundedRectPath(-r * 0.15, r * 0.3, r * 0.3, r * 0.5, 2), palette::kWood, {1, 1}, kOutlineSmall);
        // The burning mouth sits at the top of the neck and its glow reaches 1.2 r. At radius 50
        // that is 33, just inside the canvas half height of 33.5; a bottle burst with a radius
        // above about 54 would need a larger margin.
        glow(cr, {0, r * 0.8}, r * 0.4, palette::kFire.withAlpha(0.9));
        break;
    }
  });
}

// The colours come from the kind of bit, not from the burst, so a bit can be reused on another
// sheet.
Surface burstBit(const Burst& b) {
  // The floor of 7 keeps bits visible on small bursts: radius 24 would give 3.84 and gets 7, while
  // radius 80 gives 12.8.
  const double s = std::max(7.0, b.radius * 0.16);
  return pivotCanvas(s + 4, s + 4, [=](cairo_t* cr) {
    switch (b.bit) {
      case Bit::Spark:
        glow(cr, {0, 0}, s, palette::kGlow.withAlpha(0.8));
        fillPath(cr, polygonPath({{-s, 0}, {0, s * 0.3}, {s, 0}, {0, -s * 0.3}}), palette::kCream);
        break;
      case Bit::Ember:
        glow(cr, {0, 0}, s, palette::kFire.withAlpha(0.8));
        fillPath(cr, circlePath(0, 0, s * 0.4), palette::kFireCore);
        break;
      case Bit::Shard:
        part(cr, polygonPath({{-s * 0.9, 0}, {0, s * 0.35}, {s * 0.9, 0}, {0, -s * 0.35}}), palette::kIce, {1, 1},
             kOutlineSmall);
        break;
      case Bit::Debris:
        part(cr, polygonPath({{-s * 0.8, -s * 0.3}, {-s * 0.2, s * 0.7}, {s * 0.8, s * 0.2}, {s * 0.4, -s * 0.7}}),
             palette::kDarkWood, {1.5, 1}, kOutlineSmall);
        break;
      case Bit::Plus:
        part(cr, polygonPath({{-s * 0.25, s * 0.8}, {s * 0.25, s * 0.8}, {s * 0.25, s * 0.25}, {s * 0.8, s * 0.25},
                              {s * 0.8, -s * 0.25}, {s * 0.25, -s * 0.25}, {s * 0.25, -s * 0.8}, {-s * 0.25, -s * 0.8},
                              {-s * 0.25, -s * 0.25}, {-s * 0.8, -s * 0.25}, {-s * 0.8, s * 0.25},
                              {-s * 0.25, s * 0.25}}),
             palette::kGreen, {1, 1}, kOutlineSmall);
        break;
      // Keeps the switch complete. addBurst skips this kind; a direct call would give an empty
      // picture.
      case Bit::None:
        break;
    }
  });
}

// Built on the first call and shared after that. Order matters: addOtherEffects takes the first
// entry, muzzle_flash, and index 4, ember_hit, by position, so add new bursts at the end.
const std::vector<Burst>& bursts() {
  static const std::vector<Burst> kBursts = {
      {"muzzle_flash", 30, palette::kFire.withAlpha(0.85), Core::Star, palette::kFlame, Bit::None},
      {"pilot_flame", 24, palette::kFire.withAlpha(0.8), Core::Flame, palette::kFlame, Bit::Ember},
      {"frost_spark", 26, palette::kFrost.withAlpha(0.85), Core::Crystal, palette::kIce, Bit::Shard},
      {"spark_hit", 24, palette::kGlow.withAlpha(0.8), Core::Star, palette::kAmber, Bit::Spark},
      {"ember_hit", 26, palette::kFire.withAlpha(0.8), Core::Flame, palette::kFlame, Bit::Ember},
      {"frost_hit", 36, palette::kFrost.withAlpha(0.85), Core::Crystal, palette::kIce, Bit::Shard},
      {"shell_blast", 64, palette::kFire.withAlpha(0.9), Core::Star, palette::kFlame, Bit::Debris},
      {"drone_blast", 52, palette::kFire.withAlpha(0.9), Core::Star, palette::kFlame, Bit::Debris},
      {"dynamite_blast", 80, palette::kFire.withAlpha(0.9), Core::Star, palette::kFlame, Bit::Debris},
      {"heal_glow", 50, palette::kGreen.light.withAlpha(0.8), Core::Cross, palette::kRed, Bit::Plus},
      {"shield_flash", 50, palette::kBlue.light.withAlpha(0.85), Core::Shield, palette::kSteel, Bit::None},
      {"fire_burst", 50, palette::kFire.withAlpha(0.85), Core::Bottle, palette::kAmber, Bit::Ember},
  };
  return kBursts;
}

void addBurst(AssetSet& a, const Burst& b) {
  const Sheet s{a, "effect", b.name};
  s.add("glow", burstGlow(b));
  s.add("core", burstCore(b));
  s.add("ring", burstRing(b));
  // Bursts without bits, such as muzzle_flash, get three frames instead of four.
  if (b.bit != Bit::None) s.add("bit", burstBit(b));
}

// --- The other effects -------------------------------------------------------------

Surface smokePuff() {
  return pivotCanvas(34, 30, [](cairo_t* cr) {
    const Tone smoke{Color::hex(0xD8D0C8), Color::hex(0xA89C94), Color::hex(0xF4F0EC)};
    for (const auto& [x, y, r] : std::vector<std::array<double, 3>>{{-10, -4, 15}, {10, -6, 13}, {0, 8, 14}}) {
      // The gradient's centre is shifted up and left, while its radius stays r. The puff therefore
      // keeps a firm edge on the lit side and has faded out before its lower right edge.
      fillRadial(cr, circlePath(x, y, r), {x - r * 0.3, y + r * 0.3}, 0, r,
                 {{0, smoke.light.withAlpha(0.95)}, {0.65, smoke.base.withAlpha(0.8)}, {1, smoke.shade.withAlpha(0)}});
    }
  });
}

// 400 long: the beam bone sits at x 200, so the picture runs from the origin.
Surface frostBeam() {
  return pivotCanvas(200, 34, [](cairo_t* cr) {
    // The gradient runs across the beam, clear at y -30 and 30 and strongest along the middle, so
    // the look is the same along its whole length.
    fillLinear(cr, roundedRectPath(-200, -30, 400, 60, 30), {0, -30}, {0, 30},
               {{0, palette::kFrost.withAlpha(0)}, {0.5, palette::kFrost.withAlpha(0.8)}, {1, palette::kFrost.withAlpha(0)}});
  });
}

Surface frostBeamCore() {
  return pivotCanvas(200, 12, [](cairo_t* cr) {
    // This gradient runs along the beam instead: solid from the left end up to x 120, then fading
    // to nothing at 200.
    fillLinear(cr, roundedRectPath(-200, -8, 400, 16, 8), {-200, 0}, {200, 0},
               {{0, palette::kCream}, {0.8, palette::kIce.light}, {1, palette::kIce.light.withAlpha(0)}});
  });
}

// `outline` switches the frost glow behind the flake on or off; no line is drawn round it.
Surface snowflake(double r, bool outline) {
  return pivotCanvas(r + 4, r + 4, [=](cairo_t* cr) {
    if (outline) glow(cr, {0, 0}, r, palette::kFrost.withAlpha(0.8));
    // Each bar passes through the centre to both sides, so three bars 60 degrees apart make six
    // arms.
    for (int i = 0; i < 3; ++i) {
      const double a = i * kPi / 3;
      const Point p{std::cos(a) * r * 0.85, std::sin(a) * r * 0.85};
      // The minimum of 1.5 keeps small flakes from thinning out: r 10 would give 0.9, while r 26
      // gives 2.34.
      fillPath(cr, barPath({-p.x, -p.y}, p, std::max(1.5, r * 0.09)), palette::kCream);
    }
    fillPath(cr, circlePath(0, 0, r * 0.18), palette::kIce.light);
  });
}

Surface softGlow(double r, const Color& c) {
  return pivotCanvas(r + 2, r + 2, [=](cairo_t* cr) { glow(cr, {0, 0}, r, c); });
}

Surface chargeRing() {
  return pivotCanvas(42, 42, [](cairo_t* cr) {
    // Same fade as burstRing, with fixed sizes: clear at 32 and 40, brightest at 36.
    fillRadial(cr, ringPath(0, 0, 40, 32), {0, 0}, 32, 40,
               {{0, palette::kGlow.withAlpha(0)}, {0.5, palette::kCream.withAlpha(0.9)}, {1, palette::kGlow.withAlpha(0)}});
  });
}

Surface flameEmblem() {
  return pivotCanvas(30, 36, [](cairo_t* cr) {
    part(cr, smoothPath({{-20, -24}, {-24, 4}, {-8, 14}, {-4, 32}, {10, 14}, {22, 6}, {20, -24}}, 0.7), palette::kFlame,
         {4, 1.5}, kOutline);
    fillPath(cr, smoothPath({{-8, -20}, {-10, 0}, {0, 10}, {10, -2}, {8, -20}}, 0.7), palette::kFireCore);
  });
}

Surface iceBlock() {
  return pivotCanvas(48, 56, [](cairo_t* cr) {
    // One path serves both the fill and the outline, so the two edges stay matched when the
    // corners are moved.
    const PathFn block = polygonPath({{-40, -50}, {-46, 30}, {-20, 52}, {36, 46}, {44, -40}, {10, -54}});
    // Less than half opaque, so whatever lies behind the block still shows through.
    fillPath(cr, block, palette::kIce.base.withAlpha(0.45));
    strokeOutline(cr, block, kOutlineSmall, palette::kIce.light);
    fillPath(cr, polygonPath({{-30, 30}, {-14, 44}, {-6, 40}, {-24, 20}}), palette::kCream.withAlpha(0.7));
  });
}

void addOtherEffects(AssetSet& a) {
  const Sheet smoke{a, "effect", "mortar_smoke"};
  // The mortar's flash is the core of the first burst, muzzle_flash, drawn again into this sheet.
  smoke.add("flash", burstCore(bursts().front()));
  smoke.add("puff", smokePuff());

  const Sheet beam{a, "effect", "frost_beam"};
  beam.add("beam", frostBeam());
  beam.add("core", frostBeamCore());
  beam.add("tip", snowflake(26, true));

  const Sheet charge{a, "effect", "charge_glow"};
  charge.add("glow", softGlow(44, palette::kGlow.withAlpha(0.7)));
  charge.add("ring", chargeRing());
  charge.add("core", pivotCanvas(18, 18, [](cairo_t* cr) {
    fillPath(cr, starPath(0, 0, 16, 5, 4), palette::kCream);
  }));

  const Sheet scorch{a, "buff", "scorch"};
  scorch.add("glow", softGlow(60, palette::kFire.withAlpha(0.6)));
  scorch.add("emblem", flameEmblem());
  // Index 4 is ember_hit, whose radius of 26 gives a bit at the minimum size of 7.
  scorch.add("bit", burstBit(bursts()[4]));

  const Sheet frost{a, "buff", "frost_lock"};
  frost.add("glow", softGlow(60, palette::kFrost.withAlpha(0.6)));
  frost.add("emblem", iceBlock());
  // No glow on these small flakes, unlike the beam's tip.
  frost.add("bit", snowflake(10, false));
}

void addBattleEffects(AssetSet& a) {
  addProjectiles(a);
  // Every row of the table gets a sheet of its own, so a new burst needs just a new row, plus a
  // new case in burstCore or burstBit if its shape is new.
  for (const Burst& b : bursts()) addBurst(a, b);
  addOtherEffects(a);
}

}  // namespace

void registerBattleEffectRecipes(Registry& registry) { registry.add("effects.battle", addBattleEffects); }

}  // namespace assetgen

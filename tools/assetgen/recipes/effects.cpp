// Effect recipes: the part pictures of the shared effect armatures — the
// cool-down gears "chilun", the burst "dankai", the light orb "guangqiu", the
// steam puff "maoqi" and the buff glows "gongji_g" (attack), "fangyu_g"
// (defence) and "jiaxue_g" (heal). Each armature has a sheet of its own;
// parts are drawn around their bone's pivot (tools/armaturegen/effects.py).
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

// Paints the part pictures from which seven effect armatures are put together and files each under
// its armature's sheet. The Surface functions each open a pivotCanvas, with the bone's pivot at
// the origin and y pointing up, and paint layers from back to front, so the order of calls inside
// a drawing decides what covers what. gear, sparkle and buffGlow take parameters because several
// parts are made from each. addEffects pairs the finished pictures with sheet and frame names, and
// registerEffectRecipes enters it in the registry as a single recipe.
constexpr double kPi = std::numbers::pi;

// --- chilun: two brass gears over a dark disc ---------------------------------

// A gear of `teeth` teeth round a pitch circle of `pitch` px.
PathFn gearPath(double pitch, int teeth) {
  // Captures by value, because the returned path is run after gearPath has returned and its
  // parameters are gone.
  return [=](cairo_t* cr) {
    std::vector<Point> p;
    const double outer = pitch + 5, inner = pitch - 4;
    for (int i = 0; i < teeth; ++i) {
      // w is half the angle given to one tooth. The outline climbs from the inner radius at 0.95 w
      // to the outer radius at 0.45 w and back down, leaving a narrow gap at the root. With 10
      // teeth w is 18 degrees: a tip spans 16.2 degrees and a root 34.2 of the 36 available.
      const double a = i * 2 * kPi / teeth, w = kPi / teeth;
      for (const auto& [da, r] : std::vector<std::pair<double, double>>{
               {-w * 0.95, inner}, {-w * 0.45, outer}, {w * 0.45, outer}, {w * 0.95, inner}})
        p.push_back({std::cos(a + da) * r, std::sin(a + da) * r});
    }
    polygon(cr, p);
    // Keeps the hole separate from the teeth; without a new sub-path cairo would join the current
    // point to the start of the arc with a line.
    cairo_new_sub_path(cr);
    // Runs against the direction in which the teeth were laid out, so under cairo's default
    // winding rule the centre stays open. An arc in the same direction would fill it.
    cairo_arc_negative(cr, 0, 0, pitch * 0.32, 2 * kPi, 0);
    cairo_close_path(cr);
  };
}

// Tooth tips reach pitch + 5, so a canvas reaching pitch + 9 leaves 4 px for the outline. The
// amber ring starts at the same 0.32 of the pitch as the hole in gearPath; change the two
// together.
Surface gear(double pitch, int teeth) {
  return pivotCanvas(pitch + 9, pitch + 9, [=](cairo_t* cr) {
    part(cr, gearPath(pitch, teeth), palette::kBrass, {4, 1.5}, kOutlineSmall + 1);
    part(cr, ringPath(0, 0, pitch * 0.6, pitch * 0.32), palette::kAmber, {2, 1}, kOutlineSmall);
  });
}

// The disc is translucent, so what lies under it is darkened and not hidden. Its radius of 44
// stops 2 px short of the canvas edge.
Surface cooldownShade() {
  return pivotCanvas(46, 46, [](cairo_t* cr) {
    fillPath(cr, circlePath(0, 0, 44), palette::kMask.withAlpha(0.55));
  });
}

// --- dankai: a burst ----------------------------------------------------------

Surface burstGlow() {
  return pivotCanvas(64, 64, [](cairo_t* cr) { glow(cr, {0, 0}, 62, palette::kFire.withAlpha(0.9)); });
}

Surface burstStar() {
  return pivotCanvas(52, 52, [](cairo_t* cr) {
    part(cr, starPath(0, 0, 48, 22, 8, 0.2), palette::kFlame, {6, 2}, kOutline);
    // Turned 0.3 radians away from the flame star behind it. Eight points are about 0.79 apart, so
    // the core's points fall near the flame's notches instead of lining up with its points.
    fillPath(cr, starPath(0, 0, 28, 14, 8, 0.5), palette::kFireCore);
    fillPath(cr, circlePath(0, 0, 10), palette::kCream);
  });
}

Surface shockRing() {
  return pivotCanvas(50, 50, [](cairo_t* cr) {
    // The gradient runs across the band and not from the centre: stop 0 lies at radius 36, stop 1
    // at 48, and the brightest point at 42. Both rims reach zero alpha, so the ring has no hard
    // edge. Keep the gradient radii equal to those of ringPath.
    fillRadial(cr, ringPath(0, 0, 48, 36), {0, 0}, 36, 48,
               {{0, palette::kCream.withAlpha(0)}, {0.5, palette::kCream.withAlpha(0.85)}, {1, palette::kCream.withAlpha(0)}});
  });
}

Surface shard() {
  return pivotCanvas(14, 14, [](cairo_t* cr) {
    part(cr, polygonPath({{-11, -4}, {-2, 9}, {11, 3}, {6, -9}}), palette::kDarkWood, {3, 1}, kOutlineSmall);
  });
}

// --- guangqiu: an orb of light --------------------------------------------------

Surface orbHalo() {
  return pivotCanvas(66, 66, [](cairo_t* cr) { glow(cr, {0, 0}, 64, palette::kGlow.withAlpha(0.85)); });
}

Surface orbCore() {
  return pivotCanvas(28, 28, [](cairo_t* cr) {
    const PathFn ball = circlePath(0, 0, 24);
    // The gradient starts up and to the left of the ball's centre, which puts the highlight there.
    // It reaches its last colour 26 px from that point, while the far rim is about 34.6 px away,
    // so the lower right is the deepest in colour.
    fillRadial(cr, ball, {-7, 8}, 2, 26,
               {{0, palette::kWhite}, {0.45, palette::kCream}, {1, palette::kFireCore}});
    gloss(cr, ball, -16, 8, 32, 12, 0.5);
  });
}

Surface orbRing() {
  return pivotCanvas(40, 40, [](cairo_t* cr) {
    // Same scheme as shockRing on a thinner band, brightest at radius 35, but the rims keep a
    // tenth of the alpha and so stay faintly visible.
    fillRadial(cr, ringPath(0, 0, 38, 32), {0, 0}, 32, 38,
               {{0, palette::kGlow.withAlpha(0.1)}, {0.5, palette::kGlow}, {1, palette::kGlow.withAlpha(0.1)}});
  });
}

// The colour tints only the glow; the star itself stays cream, so the sparks of different effects
// share one bright centre.
Surface sparkle(const Color& colour) {
  return pivotCanvas(14, 14, [=](cairo_t* cr) {
    glow(cr, {0, 0}, 13, colour.withAlpha(0.7));
    fillPath(cr, starPath(0, 0, 12, 3, 4), palette::kCream);
  });
}

// --- maoqi: steam ---------------------------------------------------------------

Surface steamPuff() {
  return pivotCanvas(40, 36, [](cairo_t* cr) {
    const Tone steam{Color::hex(0xF2EDE6), Color::hex(0xC8BEC4), Color::hex(0xFFFFFF)};
    // Three overlapping puffs, each given as x, y and radius. The light centre is moved up and
    // left by 0.3 of the radius, and the alpha falls to zero at the last stop, so the lower right
    // of each puff melts into whatever was painted before it.
    for (const auto& [x, y, r] : std::vector<std::array<double, 3>>{{-12, -6, 17}, {12, -8, 15}, {0, 10, 16}}) {
      fillRadial(cr, circlePath(x, y, r), {x - r * 0.3, y + r * 0.3}, 0, r,
                 {{0, steam.light.withAlpha(0.95)}, {0.65, steam.base.withAlpha(0.8)}, {1, steam.shade.withAlpha(0)}});
    }
  });
}

// --- buff glows ---------------------------------------------------------------------

Surface buffGlow(const Color& colour) {
  return pivotCanvas(66, 66, [=](cairo_t* cr) { glow(cr, {0, 0}, 64, colour.withAlpha(0.85)); });
}

// Attack: a cartridge standing up, its tip aflame.
Surface attackEmblem() {
  return pivotCanvas(34, 40, [](cairo_t* cr) {
    // Painted first, so the bullet hides its lower part and just the tip of the flame shows: the
    // bullet ends near y 30, the flame near 38.
    part(cr, smoothPath({{-8, 18}, {0, 38}, {8, 18}}, 0.4), palette::kFlame, {3, 1.5}, kOutlineSmall);
    part(cr, roundedRectPath(-10, -30, 20, 38, 3), palette::kBrass, {5, 2}, kOutline);
    part(cr, smoothPath({{-9, 8}, {-8, 20}, {0, 30}, {8, 20}, {9, 8}}, 0.6), palette::kSteel, {3, 1.5}, kOutlineSmall);
    // The rim goes over the foot of the case, which starts at y -30, and hides its lower edge.
    part(cr, roundedRectPath(-12, -34, 24, 6, 2), palette::kBrass, {2, 1}, kOutlineSmall);
    fillPath(cr, roundedRectPath(-5, -24, 3, 26, 1.5), palette::kBrass.light);
  });
}

// Defence: a steel shield with a brass rim and a blue field.
Surface defenceEmblem() {
  return pivotCanvas(34, 40, [](cairo_t* cr) {
    const PathFn shield = smoothPath({{-28, 30}, {0, 36}, {28, 30}, {26, 0}, {14, -22}, {0, -36}, {-14, -22}, {-26, 0}}, 0.7);
    part(cr, shield, palette::kBrass, {5, 2}, kOutline);
    // Follows the shield's outline point by point, about 8 px further in at the sides, which
    // leaves the brass showing as a rim. Move a point of one and its partner in the other must
    // follow.
    const PathFn field = smoothPath({{-20, 24}, {0, 28}, {20, 24}, {18, 0}, {9, -16}, {0, -26}, {-9, -16}, {-18, 0}}, 0.7);
    part(cr, field, palette::kBlue, {4, 1.5}, kOutlineSmall);
    part(cr, starPath(0, 4, 11, 5, 5, kPi), palette::kCloth, {2, 1}, kOutlineSmall);
  });
}

// Heal: a red cross on a white badge.
Surface healEmblem() {
  return pivotCanvas(34, 34, [](cairo_t* cr) {
    part(cr, circlePath(0, 0, 30), palette::kCloth, {5, 2}, kOutline);
    // Arms 14 wide and 40 long. The outer corners lie about 21 px from the centre, well inside the
    // badge's radius of 30.
    const PathFn cross = polygonPath({{-7, 20}, {7, 20}, {7, 7}, {20, 7}, {20, -7}, {7, -7}, {7, -20}, {-7, -20},
                                      {-7, -7}, {-20, -7}, {-20, 7}, {-7, 7}});
    part(cr, cross, palette::kRed, {3, 1.5}, kOutlineSmall);
  });
}

Surface plusSign() {
  return pivotCanvas(14, 14, [](cairo_t* cr) {
    glow(cr, {0, 0}, 13, palette::kGreen.light.withAlpha(0.7));
    part(cr,
         polygonPath({{-3, 10}, {3, 10}, {3, 3}, {10, 3}, {10, -3}, {3, -3}, {3, -10}, {-3, -10}, {-3, -3}, {-10, -3},
                      {-10, 3}, {-3, 3}}),
         palette::kGreen, {2, 1}, kOutlineSmall);
  });
}

// A ring of 12 dashes that turns round the shield.
Surface dashRing() {
  return pivotCanvas(58, 58, [](cairo_t* cr) {
    for (int i = 0; i < 12; ++i) {
      const double a = i * kPi / 6;
      // The angle is counted from zero each time, so the rotation has to be undone after each
      // dash. Without save and restore the turns would add up: the third dash would land at 90
      // degrees instead of 60.
      cairo_save(cr);
      cairo_rotate(cr, a);
      fillPath(cr, [](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_arc(c, 0, 0, 54, -0.16, 0.16);
        // Going back along the inner radius makes cairo join the two arcs with a straight side,
        // and closing the path adds the other. A dash covers 0.32 radians, about 18 of its 30
        // degrees, and the rest is gap.
        cairo_arc_negative(c, 0, 0, 48, 0.16, -0.16);
        cairo_close_path(c);
      }, palette::kBlue.light.withAlpha(0.9));
      cairo_restore(cr);
    }
  });
}

// A sheet is named after its armature with a 0 at the end, while the frame names use the
// armature's name without it.
void addEffects(AssetSet& a) {
  a.addFrame("armature/moxing/chilun0", "chilun/shade.png", cooldownShade());
  a.addFrame("armature/moxing/chilun0", "chilun/gear.png", gear(26, 10));
  // Half the pitch and half the teeth of the large gear. Both have 2.6 px of pitch radius per
  // tooth, so their teeth are spaced alike and can mesh; keep that ratio when resizing either.
  a.addFrame("armature/moxing/chilun0", "chilun/gear_small.png", gear(13, 5));

  a.addFrame("armature/dankai0", "dankai/glow.png", burstGlow());
  a.addFrame("armature/dankai0", "dankai/star.png", burstStar());
  a.addFrame("armature/dankai0", "dankai/ring.png", shockRing());
  a.addFrame("armature/dankai0", "dankai/shard.png", shard());

  a.addFrame("armature/guangqiu0", "guangqiu/halo.png", orbHalo());
  a.addFrame("armature/guangqiu0", "guangqiu/core.png", orbCore());
  a.addFrame("armature/guangqiu0", "guangqiu/ring.png", orbRing());
  a.addFrame("armature/guangqiu0", "guangqiu/spark.png", sparkle(palette::kGlow));

  a.addFrame("armature/maoqi0", "maoqi/puff.png", steamPuff());

  a.addFrame("armature/gongji_g0", "gongji_g/glow.png", buffGlow(palette::kFire));
  a.addFrame("armature/gongji_g0", "gongji_g/emblem.png", attackEmblem());
  a.addFrame("armature/gongji_g0", "gongji_g/spark.png", sparkle(palette::kFire));

  a.addFrame("armature/fangyu_g0", "fangyu_g/glow.png", buffGlow(palette::kBlue.light));
  a.addFrame("armature/fangyu_g0", "fangyu_g/emblem.png", defenceEmblem());
  a.addFrame("armature/fangyu_g0", "fangyu_g/ring.png", dashRing());

  a.addFrame("armature/jiaxue_g0", "jiaxue_g/glow.png", buffGlow(palette::kGreen.light));
  a.addFrame("armature/jiaxue_g0", "jiaxue_g/emblem.png", healEmblem());
  a.addFrame("armature/jiaxue_g0", "jiaxue_g/plus.png", plusSign());
}

}  // namespace

void registerEffectRecipes(Registry& registry) { registry.add("effects.shared", addEffects); }

}  // namespace assetgen

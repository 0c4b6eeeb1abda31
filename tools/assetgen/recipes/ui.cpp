// UI-kit recipes: buttons in four colours, three sizes and three states, the
// nine-slice panels, the dark dialog mask and the loading bar, all in the
// shared UI sheet.
#include <algorithm>
#include <string>

#include "assetgen/core/Palette.h"
#include "assetgen/core/Surface.h"
#include "assetgen/draw/Shapes.h"
#include "assetgen/draw/Style.h"
#include "assetgen/recipes/Recipes.h"

namespace assetgen {

namespace {

enum class ButtonState { Normal, Pressed, Disabled };

struct ButtonSize {
  const char* name;
  int width;
  int height;
};

struct ButtonColour {
  const char* name;
  Tone tone;
};

constexpr ButtonSize kButtonSizes[] = {{"l", 220, 80}, {"m", 160, 64}, {"s", 72, 72}};
constexpr ButtonColour kButtonColours[] = {{"green", palette::kGreen},
                                           {"red", palette::kRed},
                                           {"blue", palette::kBlue},
                                           {"amber", palette::kAmber}};

// How far the face stands above its base: the press pushes it down.
constexpr double kLipUp = 7;
constexpr double kLipDown = 2;

void brassStud(cairo_t* cr, double cx, double cy, double r) {
  part(cr, circlePath(cx, cy, r), palette::kBrass, {r * 0.5, r * 0.35}, kOutlineSmall);
}

Surface button(const ButtonSize& size, const Tone& colour, ButtonState state) {
  Surface s(size.width, size.height);
  cairo_t* cr = s.cr();
  const Tone tone = state == ButtonState::Disabled ? palette::kGrey : colour;
  const double inset = kOutline / 2 + 0.5;
  const double w = size.width - 2 * inset;
  const double faceH = size.height - 2 * inset - kLipUp;
  const double radius = std::min(faceH * 0.32, 18.0);
  const double faceY = inset + (state == ButtonState::Pressed ? kLipUp - kLipDown : 0);

  // The base the face sits on, seen below it as a dark lip.
  const PathFn base = roundedRectPath(inset, inset + kLipUp, w, faceH, radius);
  fillPath(cr, base, tone.shade.mix(palette::kOutline, 0.35));
  strokeOutline(cr, base);

  const PathFn face = roundedRectPath(inset, faceY, w, faceH, radius);
  const Color body = state == ButtonState::Pressed ? tone.base.mix(tone.shade, 0.3) : tone.base;
  fillPath(cr, face, body);
  // Two tones: the upper part catches the light.
  cairo_save(cr);
  cairo_new_path(cr);
  face(cr);
  cairo_clip(cr);
  fillPath(cr, roundedRectPath(inset - 4, faceY - 4, w + 8, faceH * 0.5 + 4, 0),
           body.mix(tone.light, state == ButtonState::Pressed ? 0.2 : 0.4));
  fillPath(cr, roundedRectPath(inset - 4, faceY + faceH - 5, w + 8, 9, 0), body.mix(tone.shade, 0.6));
  cairo_restore(cr);
  if (state != ButtonState::Disabled)
    gloss(cr, face, inset + radius * 0.6, faceY + 4, w - radius * 1.2, std::max(6.0, faceH * 0.22),
          state == ButtonState::Pressed ? 0.18 : 0.4);
  strokeOutline(cr, face);

  // Nail heads on the wide ones: the look of a plank sign.
  if (size.width >= 140) {
    const double cy = faceY + faceH / 2;
    brassStud(cr, inset + 13, cy, 4.5);
    brassStud(cr, inset + w - 13, cy, 4.5);
  }
  return s;
}

void addButtons(AssetSet& assets) {
  static constexpr struct {
    ButtonState state;
    const char* name;
  } kStates[] = {{ButtonState::Normal, "normal"}, {ButtonState::Pressed, "pressed"},
                 {ButtonState::Disabled, "disabled"}};
  for (const ButtonColour& colour : kButtonColours)
    for (const ButtonSize& size : kButtonSizes)
      for (const auto& state : kStates)
        assets.addFrame(kUiSheet,
                        std::string("ui/btn/") + colour.name + "_" + size.name + "_" + state.name + ".png",
                        button(size, colour.tone, state.state));
}

// 96 x 96, cap insets 32 on every side: wood frame, brass studs, parchment.
// Everything in the middle third is flat along the stretch, so it slices cleanly.
Surface panelFrame() {
  Surface s(96, 96);
  cairo_t* cr = s.cr();
  const PathFn outer = roundedRectPath(2, 2, 92, 92, 22);
  fillPath(cr, outer, palette::kDarkWood.base);
  cairo_save(cr);
  cairo_new_path(cr);
  outer(cr);
  cairo_clip(cr);
  // Lit top and left edges, shaded bottom and right: the frame's bevel.
  fillPath(cr, roundedRectPath(0, 0, 96, 7, 0), palette::kDarkWood.light);
  fillPath(cr, roundedRectPath(0, 0, 7, 96, 0), palette::kDarkWood.light);
  fillPath(cr, roundedRectPath(0, 89, 96, 7, 0), palette::kDarkWood.shade);
  fillPath(cr, roundedRectPath(89, 0, 7, 96, 0), palette::kDarkWood.shade);
  cairo_restore(cr);
  strokeOutline(cr, outer);

  const PathFn inner = roundedRectPath(13, 13, 70, 70, 11);
  fillPath(cr, inner, palette::kParchment.base);
  cairo_save(cr);
  cairo_new_path(cr);
  inner(cr);
  cairo_clip(cr);
  // The frame's shadow falls on the paper's top and left.
  fillPath(cr, roundedRectPath(0, 0, 96, 18, 0), palette::kParchment.shade.withAlpha(0.7));
  fillPath(cr, roundedRectPath(0, 0, 18, 96, 0), palette::kParchment.shade.withAlpha(0.45));
  cairo_restore(cr);
  strokeOutline(cr, inner, kOutlineSmall);

  for (double cx : {8.5, 87.5})
    for (double cy : {8.5, 87.5}) brassStud(cr, cx, cy, 4);
  return s;
}

// 48 x 48, cap insets 16: a recessed paper well for lists and read-outs.
Surface panelInner() {
  Surface s(48, 48);
  cairo_t* cr = s.cr();
  const PathFn well = roundedRectPath(2, 2, 44, 44, 10);
  fillPath(cr, well, palette::kParchment.shade);
  cairo_save(cr);
  cairo_new_path(cr);
  well(cr);
  cairo_clip(cr);
  fillPath(cr, roundedRectPath(0, 0, 48, 7, 0), palette::kWood.base.withAlpha(0.45));
  fillPath(cr, roundedRectPath(0, 0, 7, 48, 0), palette::kWood.base.withAlpha(0.3));
  fillPath(cr, roundedRectPath(0, 43, 48, 5, 0), palette::kParchment.base);
  cairo_restore(cr);
  strokeOutline(cr, well, kOutlineSmall);
  return s;
}

// A dark, partly clear square stretched over the screen behind dialogs.
Surface mask() {
  Surface s(8, 8);
  setColor(s.cr(), palette::kMask.withAlpha(0.72));
  cairo_paint(s.cr());
  return s;
}

Surface loadingBack() {
  Surface s(420, 34);
  cairo_t* cr = s.cr();
  const PathFn trough = roundedRectPath(1.5, 1.5, 417, 31, 15.5);
  part(cr, trough, palette::kDarkWood, {3, 2});
  const PathFn well = roundedRectPath(6, 6, 408, 22, 11);
  fillPath(cr, well, palette::kInk);
  fillPath(cr, roundedRectPath(8, 7, 404, 5, 2.5), palette::kWhite.withAlpha(0.06));
  return s;
}

// Fits the back's well exactly (6 px in from each side), so the widget's
// clipping shows the fill growing inside the trough.
Surface loadingBar() {
  Surface s(408, 22);
  cairo_t* cr = s.cr();
  const PathFn fill = roundedRectPath(0, 0, 408, 22, 11);
  fillLinear(cr, fill, {0, 0}, {0, 22},
             {{0, palette::kFireCore}, {0.5, palette::kAmber.base}, {1, palette::kFire}});
  // Slanted stripes, like a heated brand.
  cairo_save(cr);
  cairo_new_path(cr);
  fill(cr);
  cairo_clip(cr);
  for (int x = -22; x < 430; x += 22)
    fillPath(cr, polygonPath({{double(x), 22}, {x + 10.0, 22}, {x + 20.0, 0}, {x + 10.0, 0}}),
             palette::kWhite.withAlpha(0.12));
  cairo_restore(cr);
  gloss(cr, fill, 8, 2, 392, 7, 0.45);
  return s;
}

}  // namespace

void registerUiRecipes(Registry& registry) {
  registry.add("ui.buttons", addButtons);
  registry.add("ui.panels", [](AssetSet& a) {
    a.addFrame(kUiSheet, "ui/panel/frame.png", panelFrame());
    a.addFrame(kUiSheet, "ui/panel/inner.png", panelInner());
    a.addFrame(kUiSheet, "ui/mask.png", mask());
  });
  registry.add("ui.loadingbar", [](AssetSet& a) {
    a.addFrame(kUiSheet, "ui/loadingbar/back.png", loadingBack());
    a.addFrame(kUiSheet, "ui/loadingbar/bar.png", loadingBar());
  });
}

}  // namespace assetgen

// Digit char-map recipes: '0'..'9' in one row of fixed cells, the pictures
// the game's number labels (LabelAtlas) cut their glyphs from.
#include <algorithm>
#include <string>

#include "assetgen/core/Palette.h"
#include "assetgen/core/Surface.h"
#include "assetgen/draw/Style.h"
#include "assetgen/draw/Text.h"
#include "assetgen/recipes/Recipes.h"

namespace assetgen {

namespace {

struct CharMap {
  int cellWidth;
  int cellHeight;
  double fontSize;
  double baseline;  // from the cell's top
  double outline;
};

// Cream glyphs shading to gold, with the house outline: readable on the
// dark wood panels and over the battlefield alike.
Surface charMap(const CharMap& map) {
  Surface s(map.cellWidth * 10, map.cellHeight);
  cairo_t* cr = s.cr();
  // Shrink the font if the widest digit with its outline would not keep a
  // clear pixel column between cells: a label must never show a neighbour's edge.
  double fontSize = map.fontSize;
  setHouseFont(cr, fontSize);
  double widest = 0;
  for (char c = '0'; c <= '9'; ++c) widest = std::max(widest, inkExtent(cr, std::string(1, c)).width);
  const double room = map.cellWidth - 2 * map.outline - 2;
  if (widest > room) {
    fontSize *= room / widest;
    setHouseFont(cr, fontSize);
  }
  for (int digit = 0; digit < 10; ++digit) {
    const std::string glyph(1, static_cast<char>('0' + digit));
    const double cx = map.cellWidth * (digit + 0.5);
    const PathFn path = [&](cairo_t* c) { centredTextPath(c, glyph, cx, map.baseline); };
    strokeOutline(cr, path, map.outline * 2);
    fillLinear(cr, path, {0, map.baseline - fontSize * 0.75}, {0, map.baseline},
               {{0, palette::kCream}, {0.55, palette::kBrass.light}, {1, palette::kBrass.base}});
  }
  return s;
}

}  // namespace

void registerDigitRecipes(Registry& registry) {
  registry.add("digits.large", [](AssetSet& a) {
    a.addPicture("ui/common/num_large.png", charMap({24, 32, 28, 27, kOutlineSmall}));
  });
  // The battle's combo counter, big enough to read over the fight.
  registry.add("digits.combo", [](AssetSet& a) {
    a.addPicture("ui/battle_ui/num_combo.png", charMap({44, 60, 54, 51, kOutline}));
  });
  registry.add("digits.small", [](AssetSet& a) {
    a.addPicture("ui/common/num_small.png", charMap({16, 22, 19, 18.5, 1.5}));
  });
}

}  // namespace assetgen

// TMXLayer: culled drawing of one tile layer.
#include "engine/render/TMXLayer.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/math/MathUtil.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenArea.h"

namespace engine {
namespace {

// floor(value) kept within [lo, hi] before it becomes an int (off-screen
// layers can put the visible area billions of tiles away).
int clampedFloor(float value, int lo, int hi) {
  // An infinity goes to the end on its side; NaN is not above zero and gives lo.
  if (!std::isfinite(value)) return value > 0 ? hi : lo;
  // The clamp has to come before the cast: converting a float outside the range of int is
  // undefined.
  return static_cast<int>(clampf(std::floor(value), static_cast<float>(lo), static_cast<float>(hi)));
}

}  // namespace

TMXLayer* TMXLayer::create(const TileLayerDef& layer, const Size& mapTileSize, TMXTilesets tilesets) {
  auto* result = new (std::nothrow) TMXLayer();
  if (result && result->initWithLayer(layer, mapTileSize, std::move(tilesets))) {
    result->autorelease();
    return result;
  }
  delete result;
  return nullptr;
}

bool TMXLayer::initWithLayer(const TileLayerDef& layer, const Size& mapTileSize, TMXTilesets tilesets) {
  // The negated comparisons also refuse NaN. Tile sizes must be above zero because drawTiles
  // divides by them.
  if (!tilesets || !(mapTileSize.width > 0.0f) || !(mapTileSize.height > 0.0f)) return false;
  // drawTiles indexes cells without a bounds check, so the count must match the grid exactly. The
  // signs are tested first because a negative size would turn into a huge std::size_t.
  if (layer.width < 0 || layer.height < 0 ||
      layer.cells.size() != static_cast<std::size_t>(layer.width) * static_cast<std::size_t>(layer.height))
    return false;
  layer_ = layer;
  mapTileSize_ = mapTileSize;
  tilesets_ = std::move(tilesets);
  for (const TMXTileset& tileset : *tilesets_) {
    largestTile_ = std::max({largestTile_, static_cast<float>(tileset.def.tileWidth),
                             static_cast<float>(tileset.def.tileHeight)});
  }
  setName(layer.name);
  setVisible(layer.visible);
  // An opacity of 0.5 gives 127.5, which rounds to 128.
  setOpacity(static_cast<std::uint8_t>(std::lround(clampf(layer.opacity, 0.0f, 1.0f) * 255.0f)));
  setContentSize(Size(static_cast<float>(layer.width) * mapTileSize.width,
                      static_cast<float>(layer.height) * mapTileSize.height));
  return true;
}

std::string TMXLayer::getProperty(const std::string& name) const {
  auto it = layer_.properties.find(name);
  return it == layer_.properties.end() ? std::string() : it->second;
}

std::uint32_t TMXLayer::getTileGIDAt(const Vec2& tileCoordinate) const {
  return getTileCellAt(static_cast<int>(std::floor(tileCoordinate.x)), static_cast<int>(std::floor(tileCoordinate.y)))
      .gid;
}

// Tile rows count down from the top while positions count up from the bottom. With 10 rows of
// 32-pixel tiles, row 0 lies at y = (10 - 1 - 0) * 32 = 288 and row 9 at 0. Fractions of a tile
// are dropped.
Vec2 TMXLayer::getPositionAt(const Vec2& tileCoordinate) const {
  return {std::floor(tileCoordinate.x) * mapTileSize_.width,
          (static_cast<float>(layer_.height) - 1.0f - std::floor(tileCoordinate.y)) * mapTileSize_.height};
}

// Expects the tilesets in rising order of firstGid and takes the last one that does not start
// above gid. With first ids 1 and 101, gid 100 belongs to the first and 101 to the second. Null
// when gid lies below them all.
const TMXTileset* TMXLayer::tilesetFor(std::uint32_t gid) const {
  const TMXTileset* found = nullptr;
  for (const TMXTileset& tileset : *tilesets_) {
    if (tileset.def.firstGid > gid) break;
    found = &tileset;
  }
  return found;
}

Rect TMXLayer::visibleArea(const DrawContext& context) {
  // A Renderer knows its own visible size and its area starts at zero; other contexts use the
  // installed screen area.
  if (const auto* renderer = dynamic_cast<const Renderer*>(&context))
    return Rect(Vec2::ZERO, renderer->getVisibleSize());
  const ScreenArea& screen = screenArea();
  return Rect(screen.getVisibleOrigin(), screen.getVisibleSize());
}

bool TMXLayer::fitsGrid() const {
  // A negative value means not worked out yet; the answer is then kept as 0 or 1, so the cells are
  // walked once. It is yes when each tileset's tiles are exactly the size of a grid cell and no
  // used cell is flipped diagonally.
  if (fitsGrid_ < 0) {
    fitsGrid_ = std::all_of(tilesets_->begin(), tilesets_->end(),
                            [this](const TMXTileset& tileset) {
                              return static_cast<float>(tileset.def.tileWidth) == mapTileSize_.width &&
                                     static_cast<float>(tileset.def.tileHeight) == mapTileSize_.height;
                            }) &&
                std::none_of(layer_.cells.begin(), layer_.cells.end(),
                             [](const TileCell& cell) { return cell.gid != 0 && cell.flippedDiagonally; });
  }
  return fitsGrid_ == 1;
}

bool TMXLayer::coversOpaque() const {
  // Kept like fitsGrid_. One empty cell, one tile without a texture or one region that is not
  // opaque settles it as no. The first assignment also makes a layer without cells answer no.
  if (coversOpaque_ < 0) {
    coversOpaque_ = layer_.width > 0 && layer_.height > 0;
    for (const TileCell& cell : layer_.cells) {
      const TMXTileset* tileset = cell.gid == 0 ? nullptr : tilesetFor(cell.gid);
      const DefRect source = tileset ? tileset->def.tileRect(cell.gid - tileset->def.firstGid) : DefRect{};
      if (!tileset || !tileset->texture ||
          !tileset->texture->isOpaqueRegion(static_cast<int>(source.x), static_cast<int>(source.y),
                                            static_cast<int>(source.width), static_cast<int>(source.height))) {
        coversOpaque_ = 0;
        break;
      }
    }
  }
  return coversOpaque_ == 1;
}

void TMXLayer::draw(DrawContext& context, const AffineTransform& worldTransform) {
  drawTiles(context, worldTransform, visibleArea(context));
}

void TMXLayer::drawTiles(DrawContext& context, const AffineTransform& worldTransform, const Rect& designArea) {
  // Cleared before the early returns, so a layer that draws nothing reports zero tiles.
  drawnTiles_ = 0;
  if (layer_.width == 0 || layer_.height == 0 || !worldTransform.isInvertible()) return;

  // The area in this layer's space, widened by the largest tile: tiles
  // taller or wider than the grid reach up and right out of their cell.
  const Rect area = worldTransform.inverted().applyToRect(designArea);
  const float tw = mapTileSize_.width, th = mapTileSize_.height;
  // With 32-pixel tiles, a largest tile of 64 and an area from x = 100 to 200, the columns run
  // from floor(36 / 32) = 1 to floor(200 / 32) = 6. The limits let col0 reach the width and col1
  // fall to -1, so a layer wholly off to one side gives an empty range instead of its edge column.
  const int col0 = clampedFloor((area.getMinX() - largestTile_) / tw, 0, layer_.width);
  const int col1 = clampedFloor(area.getMaxX() / tw, -1, layer_.width - 1);
  const int up0 = clampedFloor((area.getMinY() - largestTile_) / th, 0, layer_.height);  // rows from the bottom
  const int up1 = clampedFloor(area.getMaxY() / th, -1, layer_.height - 1);
  if (col1 < col0 || up1 < up0) return;

  QuadCommand quad;
  quad.color = Color4B(getDisplayedColor(), getDisplayedOpacity());
  if (quad.color.a == 0) return;

  const TMXTileset* tileset = nullptr;
  for (int up = up0; up <= up1; ++up) {
    // Cells are stored from the top row down, but the walk goes from the bottom up, so upper rows
    // are drawn over lower ones.
    const int row = layer_.height - 1 - up;
    for (int col = col0; col <= col1; ++col) {
      const TileCell& cell = layer_.cells[static_cast<std::size_t>(row * layer_.width + col)];
      if (cell.gid == 0) continue;
      // The tileset found last is kept while gid stays between its first id and the next one's,
      // which saves a search per cell. The test against back() comes first because the last
      // tileset has no successor to read.
      if (!tileset || cell.gid < tileset->def.firstGid ||
          (tileset != &tilesets_->back() && cell.gid >= (tileset + 1)->def.firstGid))
        tileset = tilesetFor(cell.gid);
      if (!tileset || !tileset->texture) continue;
      const DefRect source = tileset->def.tileRect(cell.gid - tileset->def.firstGid);
      if (!(source.width > 0.0f) || !(source.height > 0.0f)) continue;

      quad.texture = tileset->texture.get();
      quad.source = Rect(source.x, source.y, source.width, source.height);
      quad.size = Size(source.width, source.height);
      const AffineTransform place =
          AffineTransform::translation(static_cast<float>(col) * tw, static_cast<float>(up) * th);
      if (cell.flippedDiagonally) {
        // x and y of the picture swapped (a mirror across its top-left to
        // bottom-right diagonal); the later flips then act on the swapped
        // axes, so the picture's horizontal flip is the quad's vertical one.
        const AffineTransform swapAxes(0.0f, -1.0f, -1.0f, 0.0f, source.height, source.width);
        quad.flipX = cell.flippedVertically;
        quad.flipY = cell.flippedHorizontally;
        quad.transform = swapAxes.concat(place).concat(worldTransform);
      } else {
        quad.flipX = cell.flippedHorizontally;
        quad.flipY = cell.flippedVertically;
        quad.transform = place.concat(worldTransform);
      }
      context.drawQuad(quad);
      ++drawnTiles_;
    }
  }
}

}  // namespace engine

// TMXLayer: one tile layer of a tile map as a node. It draws the tiles that
// fall inside the visible design area — each a quad cut from its tileset's
// picture, mirrored and turned by the cell's flip flags — and answers
// questions about its cells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/formats/TileMap.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/DrawContext.h"
#include "engine/scene/Node.h"

namespace engine {

// A tileset with its picture, shared by the layers of one map.
struct TMXTileset {
  TilesetDef def;
  RefPtr<Texture2D> texture;  // null when the picture could not be loaded
};
using TMXTilesets = std::shared_ptr<const std::vector<TMXTileset>>;

class TMXLayer : public Node {
 public:
  // `layer` of a map whose grid cells are `mapTileSize` pixels and whose
  // tilesets (ascending first id) are `tilesets`.
  static TMXLayer* create(const TileLayerDef& layer, const Size& mapTileSize, TMXTilesets tilesets);
  const char* getClassName() const override { return "TMXLayer"; }

  const std::string& getLayerName() const { return layer_.name; }
  // In tiles.
  Size getLayerSize() const { return {static_cast<float>(layer_.width), static_cast<float>(layer_.height)}; }
  const Size& getMapTileSize() const { return mapTileSize_; }
  std::string getProperty(const std::string& name) const;
  const TileProperties& getProperties() const { return layer_.properties; }

  // The cell at column x, row y counted from the top (as in the file); an
  // empty cell outside the layer.
  TileCell getTileCellAt(int x, int y) const { return layer_.cellAt(x, y); }
  // Its global id without the flip flags; 0 for an empty cell.
  std::uint32_t getTileGIDAt(const Vec2& tileCoordinate) const;
  // The tile's bottom-left corner in this layer's node space (y up).
  Vec2 getPositionAt(const Vec2& tileCoordinate) const;

  // Tiles drawn by the last draw pass (culling shows here).
  std::size_t getDrawnTileCount() const { return drawnTiles_; }

  void draw(DrawContext& context, const AffineTransform& worldTransform) override;
  // The tiles that reach into `area` (design space); draw() passes the
  // visible area, a cache the whole layer.
  void drawTiles(DrawContext& context, const AffineTransform& worldTransform, const Rect& area);

  // Every tile has the grid cell's size and stands upright (no cell turned
  // by a diagonal flip), so a grid on whole pixels puts tiles on them too.
  bool fitsGrid() const;
  // Every cell holds a tile whose picture is fully opaque.
  bool coversOpaque() const;

 private:
  TMXLayer() = default;
  bool initWithLayer(const TileLayerDef& layer, const Size& mapTileSize, TMXTilesets tilesets);
  const TMXTileset* tilesetFor(std::uint32_t gid) const;
  // The visible design area this pass draws into.
  static Rect visibleArea(const DrawContext& context);

  TileLayerDef layer_;
  Size mapTileSize_;
  TMXTilesets tilesets_;
  float largestTile_ = 0;  // the widest or tallest tile of any tileset, pixels
  std::size_t drawnTiles_ = 0;
  mutable int fitsGrid_ = -1, coversOpaque_ = -1;  // worked out on first asking
};

}  // namespace engine

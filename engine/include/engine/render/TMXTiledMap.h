// TMXTiledMap: a TMX tile map as a node — one TMXLayer child per tile layer
// and the object groups for the game to read. The world map's picture and
// stage markers come from one.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/formats/TileMap.h"
#include "engine/math/Size.h"
#include "engine/render/TMXLayer.h"
#include "engine/render/TMXObjectGroup.h"
#include "engine/scene/Node.h"

namespace engine {

class TileLayerCache;

class TMXTiledMap : public Node {
 public:
  TMXTiledMap();
  ~TMXTiledMap() override;
  // The map `tmxFile` read through FileUtils with its tilesets; null (one
  // log line naming the file) when it is missing or refused. Tileset
  // pictures come through the texture cache; a missing one is logged and
  // its tiles are left out.
  static TMXTiledMap* create(const std::string& tmxFile);
  const char* getClassName() const override { return "TMXTiledMap"; }

  bool initWithFile(const std::string& tmxFile);
  // Layers get z 0, 1, 2... in file order and the layer's name; the content
  // size is the map in pixels.
  bool initWithDef(const TileMapDef& map);

  // In tiles, and the grid cell in pixels.
  const Size& getMapSize() const { return mapSize_; }
  const Size& getTileSize() const { return tileSize_; }

  // The first tile layer (still a child) or object group of that name, or null.
  TMXLayer* getLayer(const std::string& name) const;
  TMXObjectGroup* getObjectGroup(const std::string& name) const;
  const std::vector<RefPtr<TMXObjectGroup>>& getObjectGroups() const { return objectGroups_; }

  // A map property, or "" when there is none of that name.
  std::string getProperty(const std::string& name) const;
  const TileProperties& getProperties() const { return properties_; }

  // Drawn by a renderer with its fast paths, a map whose layers allow it is
  // copied from one cached picture of all its layers (TileLayerCache);
  // otherwise, and for other drawing contexts, tile by tile.
  void visit(DrawContext& context, const AffineTransform& parentToWorld) override;
  // Off, the map always draws tile by tile (for comparisons); on by default.
  void setCached(bool on) { cached_ = on; }
  bool isCached() const { return cached_; }

 private:
  Size mapSize_;
  Size tileSize_;
  TileProperties properties_;
  std::vector<RefPtr<TMXObjectGroup>> objectGroups_;
  std::unique_ptr<TileLayerCache> cache_;
  bool cached_ = true;
};

}  // namespace engine

// TMXTiledMap: layer nodes and object groups built from a parsed map.
#include "engine/render/TMXTiledMap.h"

#include <memory>
#include <new>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "render/TileLayerCache.h"

namespace engine {

// Builds a node tree from a parsed tile map: a child layer for each tile layer that can be built,
// all using one list of tilesets, and object groups kept beside them as data. create runs
// initWithFile, which parses and passes the result to initWithDef; a failure on the way deletes
// the map. When visited, the map is first offered as a whole to its tile layer cache, and its
// children are visited in the normal way if the cache declines.
TMXTiledMap::TMXTiledMap() : cache_(std::make_unique<TileLayerCache>()) {}

// Defined here because std::unique_ptr needs the complete TileLayerCache to delete it.
TMXTiledMap::~TMXTiledMap() = default;

void TMXTiledMap::visit(DrawContext& context, const AffineTransform& parentToWorld) {
  if (!isVisible()) return;
  // The cache draws through a Renderer only, so any other context takes the normal path.
  if (auto* renderer = cached_ ? dynamic_cast<Renderer*>(&context) : nullptr) {
    if (cache_->draw(*this, *renderer, getNodeToParentTransform().concat(parentToWorld))) {
      // Node::visit is not reached on this path, so the visit is counted here.
      context.countVisit();
      return;
    }
  }
  Node::visit(context, parentToWorld);
}

TMXTiledMap* TMXTiledMap::create(const std::string& tmxFile) {
  auto* map = new (std::nothrow) TMXTiledMap();
  if (map && map->initWithFile(tmxFile)) {
    map->autorelease();
    return map;
  }
  delete map;
  return nullptr;
}

bool TMXTiledMap::initWithFile(const std::string& tmxFile) {
  ParseResult<TileMapDef> map = loadTileMap(tmxFile);  // logs a missing or refused file
  return map && initWithDef(*map);
}

bool TMXTiledMap::initWithDef(const TileMapDef& map) {
  if (map.width <= 0 || map.height <= 0 || map.tileWidth <= 0 || map.tileHeight <= 0) {
    WF_LOG_ERROR("tmx", "a tile map of %dx%d tiles of %dx%d pixels cannot be drawn", map.width, map.height,
                 map.tileWidth, map.tileHeight);
    return false;
  }
  mapSize_ = Size(static_cast<float>(map.width), static_cast<float>(map.height));
  tileSize_ = Size(static_cast<float>(map.tileWidth), static_cast<float>(map.tileHeight));
  properties_ = map.properties;
  setContentSize(Size(static_cast<float>(map.pixelWidth()), static_cast<float>(map.pixelHeight())));
  // Fading the map fades its layers.
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);

  auto tilesets = std::make_shared<std::vector<TMXTileset>>();
  tilesets->reserve(map.tilesets.size());
  for (const TilesetDef& def : map.tilesets) {
    TMXTileset tileset{def, nullptr};
    // A picture that cannot be loaded leaves the texture null: TMXLayer then skips its tiles and
    // the rest of the map still shows.
    if (!def.imagePath.empty()) tileset.texture.reset(TextureCache::getInstance()->addImage(def.imagePath));
    tilesets->push_back(std::move(tileset));
  }
  // The list is complete before a layer sees it and must not grow afterwards, as
  // TMXLayer::tilesetFor returns pointers to its elements.
  const TMXTilesets shared = std::move(tilesets);

  for (std::size_t i = 0; i < map.layers.size(); ++i) {
    const TileLayerDef& def = map.layers[i];
    TMXLayer* layer = TMXLayer::create(def, tileSize_, shared);
    if (!layer) {
      WF_LOG_ERROR("tmx", "tile layer \"%s\" cannot be built; left out", def.name.c_str());
      continue;
    }
    // Layers hang from the map's top-left, as the file places them.
    layer->setPosition(def.offset.x, static_cast<float>(map.height - def.height) * tileSize_.height - def.offset.y);
    // The index in the file is the z-order, so later layers lie on top, and a layer that was left
    // out does not shift the others.
    addChild(layer, static_cast<int>(i), def.name);
  }
  for (const ObjectGroupDef& def : map.objectGroups) {
    if (TMXObjectGroup* group = TMXObjectGroup::create(def, static_cast<float>(map.pixelHeight())))
      objectGroups_.emplace_back(group);
  }
  return true;
}

// Finds the first child that is a TMXLayer with this name; other nodes added to the map are passed
// over.
TMXLayer* TMXTiledMap::getLayer(const std::string& name) const {
  // The children, so a layer taken off the map is no longer found.
  for (Node* child : getChildren()) {
    auto* layer = dynamic_cast<TMXLayer*>(child);
    if (layer && layer->getLayerName() == name) return layer;
  }
  return nullptr;
}

TMXObjectGroup* TMXTiledMap::getObjectGroup(const std::string& name) const {
  for (const RefPtr<TMXObjectGroup>& group : objectGroups_) {
    if (group->getGroupName() == name) return group.get();
  }
  return nullptr;
}

// A missing property and one stored as an empty string give the same answer.
std::string TMXTiledMap::getProperty(const std::string& name) const {
  auto it = properties_.find(name);
  return it == properties_.end() ? std::string() : it->second;
}

}  // namespace engine

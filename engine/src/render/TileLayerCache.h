// TileLayerCache: a tile map's layers kept in one opaque canvas at the
// target's resolution, so a frame copies one picture instead of hundreds of
// tiles. It is used only where the copy gives the very pixels tile-by-tile
// drawing gives: an unturned map whose grid falls on whole target pixels,
// whose bottom layer covers it with opaque tiles, drawn by the renderer's
// fast paths. The canvas is drawn afresh when the scale, a layer (shown,
// tint, opacity, place, order) or the renderer changes; scrolling only moves
// where it is copied.
#pragma once

#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/math/AffineTransform.h"
#include "engine/math/Color.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Renderer;
class TMXLayer;
class TMXTiledMap;

class TileLayerCache {
 public:
  // Draws `map`'s layers (placed by `world`, its node-to-design transform)
  // from the canvas; false when the map must be drawn tile by tile.
  bool draw(const TMXTiledMap& map, Renderer& renderer, const AffineTransform& world);

 private:
  struct LayerState {
    const TMXLayer* layer = nullptr;
    bool visible = false;
    Color4B color;
    AffineTransform place;
    bool operator==(const LayerState&) const = default;
  };
  struct Key {
    const Renderer* renderer = nullptr;
    float scaleX = 0, scaleY = 0;  // target pixels per map pixel
    std::vector<LayerState> layers;
    bool operator==(const Key&) const = default;
  };
  // The key of `map` as drawn now, or false when it cannot be cached.
  static bool keyOf(const TMXTiledMap& map, const Renderer& renderer, const AffineTransform& world, Key& key);
  bool redraw(const TMXTiledMap& map, Renderer& renderer, const AffineTransform& world, const Key& key, int left,
              int top);

  Key key_;      // what the canvas holds
  Key refused_;  // a canvas that could not be made (too large, or refused by the device)
  RefPtr<Texture2D> canvas_;
};

}  // namespace engine

// TileLayerCache: when a map may be cached, the key that says whether the
// canvas still holds it, and the canvas drawn through the layers' own tiles.
#include "render/TileLayerCache.h"

#include <cmath>

#include "engine/math/Rect.h"
#include "engine/render/Renderer.h"
#include "engine/render/TMXLayer.h"
#include "engine/render/TMXTiledMap.h"

namespace engine {
namespace {

// Canvases above this many pixels (32 MB) are not made; such maps draw tile
// by tile.
constexpr long kMaxCanvasPixels = 8L * 1024L * 1024L;
constexpr float kWhole = 1e-3f;

bool isWhole(float value) { return std::fabs(value - std::round(value)) < kWhole; }

// A corner half-way between two pixels rounds either way depending on the
// last bit of the arithmetic; such a frame draws tile by tile.
bool clearOfHalf(float value) { return std::fabs(std::fabs(value - std::floor(value)) - 0.5f) > kWhole; }

}  // namespace

bool TileLayerCache::keyOf(const TMXTiledMap& map, const Renderer& renderer, const AffineTransform& world, Key& key) {
  // Turned, sheared or mirrored maps, and the plain comparison path, draw tile by tile.
  if (!renderer.getFastPaths() || world.b != 0.0f || world.c != 0.0f || !(world.a > 0.0f) || !(world.d > 0.0f))
    return false;
  key.renderer = &renderer;
  key.scaleX = world.a * renderer.getScale();
  key.scaleY = world.d * renderer.getScale();
  // Every tile edge must fall on a whole pixel wherever the map is scrolled:
  // then the canvas, copied at the rounded corner, is what the tiles draw.
  const Size& tile = map.getTileSize();
  if (!(tile.width * key.scaleX >= 1.0f) || !(tile.height * key.scaleY >= 1.0f) || !isWhole(tile.width * key.scaleX) ||
      !isWhole(tile.height * key.scaleY))
    return false;
  // ... along the whole map, not just the first tile.
  const Size& content = map.getContentSize();
  if (!isWhole(content.width * key.scaleX) || !isWhole(content.height * key.scaleY)) return false;
  key.layers.clear();
  bool bottom = true;
  for (const Node* child : map.getChildren()) {
    const auto* layer = dynamic_cast<const TMXLayer*>(child);
    if (!layer || !layer->getChildren().empty() || !layer->fitsGrid()) return false;
    const AffineTransform& place = layer->getNodeToParentTransform();
    const Size& size = layer->getContentSize();
    if (place.a != 1.0f || place.b != 0.0f || place.c != 0.0f || place.d != 1.0f || !isWhole(place.tx * key.scaleX) ||
        !isWhole(place.ty * key.scaleY) || place.tx < 0.0f || place.ty < 0.0f ||
        place.tx + size.width > content.width || place.ty + size.height > content.height)
      return false;
    LayerState state{layer, layer->isVisible(), Color4B(layer->getDisplayedColor(), layer->getDisplayedOpacity()), place};
    if (bottom && state.visible) {
      // The copy is unblended: nothing below the bottom layer may show.
      if (state.color.a != 255 || place.tx != 0.0f || place.ty != 0.0f || !(size == content) ||
          !layer->coversOpaque())
        return false;
      bottom = false;
    }
    key.layers.push_back(state);
  }
  return !bottom;
}

bool TileLayerCache::draw(const TMXTiledMap& map, Renderer& renderer, const AffineTransform& world) {
  Key key;
  if (!keyOf(map, renderer, world, key) || key == refused_) return false;
  const Size& content = map.getContentSize();
  const Vec2 corner = renderer.designToTarget(world.applyToPoint(Vec2(0.0f, content.height)));
  if (!clearOfHalf(corner.x) || !clearOfHalf(corner.y)) return false;
  const int left = static_cast<int>(std::lround(corner.x)), top = static_cast<int>(std::lround(corner.y));
  if (!canvas_ || !(key == key_)) {
    key_ = {};
    if (!redraw(map, renderer, world, key, left, top)) return false;
    key_ = std::move(key);
  }
  renderer.drawCanvas(*canvas_, left, top);
  return true;
}

bool TileLayerCache::redraw(const TMXTiledMap& map, Renderer& renderer, const AffineTransform& world, const Key& key,
                            int left, int top) {
  const Size& content = map.getContentSize();
  const long w = std::lround(content.width * key.scaleX), h = std::lround(content.height * key.scaleY);
  if (w <= 0 || h <= 0 || w * h > kMaxCanvasPixels) {
    refused_ = key;
    return false;
  }
  if (!canvas_ || canvas_->getPixelsWide() != w || canvas_->getPixelsHigh() != h || canvas_->getOwner() != &renderer) {
    canvas_ = nullptr;  // the old one goes before the new one is made
    canvas_ = renderer.createCanvas(static_cast<int>(w), static_cast<int>(h), true, "tile map " + map.getName());
    if (!canvas_) {
      refused_ = key;  // logged once by the renderer
      return false;
    }
  }
  if (!renderer.beginCanvas(*canvas_, left, top)) return false;
  const Rect everything = world.applyToRect(Rect(Vec2::ZERO, content));
  for (Node* child : map.getChildren()) {
    auto* layer = static_cast<TMXLayer*>(child);  // keyOf let only tile layers through
    if (layer->isVisible()) layer->drawTiles(renderer, layer->getNodeToParentTransform().concat(world), everything);
  }
  renderer.endCanvas();
  return true;
}

}  // namespace engine

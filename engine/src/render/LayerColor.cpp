// LayerColor: the solid fill.
#include "engine/render/LayerColor.h"

#include "engine/base/CreateFunc.h"
#include "engine/render/ScreenArea.h"

namespace engine {

LayerColor* LayerColor::create() { return createAutoreleased<LayerColor>(); }

LayerColor* LayerColor::create(const Color4B& color) {
  auto* layer = new LayerColor();
  if (layer->initWithColor(color)) {
    layer->autorelease();
    return layer;
  }
  // A layer whose init failed was not handed to autorelease yet, so it is deleted here directly.
  delete layer;
  return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
  auto* layer = new LayerColor();
  if (layer->initWithColor(color, width, height)) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

// Starts fully transparent, so draw submits nothing until the opacity is raised.
bool LayerColor::init() { return initWithColor(Color4B::TRANSPARENT); }

bool LayerColor::initWithColor(const Color4B& color) {
  const Size visible = screenArea().getVisibleSize();
  return initWithColor(color, visible.width, visible.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
  // Layer::init sets the content size to the visible screen, so it has to run before the requested
  // size is set below, or it would overwrite it.
  if (!Layer::init()) return false;
  // The colour is split into the node's colour and opacity; draw reads back the displayed values
  // of both, so later setColor and setOpacity calls change the fill.
  setColor(color.rgb());
  setOpacity(color.a);
  setContentSize(Size(width, height));
  return true;
}

void LayerColor::changeWidth(float width) { setContentSize(Size(width, getContentSize().height)); }
void LayerColor::changeHeight(float height) { setContentSize(Size(getContentSize().width, height)); }
void LayerColor::changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }

void LayerColor::draw(DrawContext& context, const AffineTransform& worldTransform) {
  const Size& size = getContentSize();
  // An empty area or a displayed opacity of 0 would show nothing, so no quad is submitted.
  if (size.width <= 0.0f || size.height <= 0.0f || getDisplayedOpacity() == 0) return;
  QuadCommand quad;
  quad.source = Rect(0.0f, 0.0f, size.width, size.height);
  quad.transform = worldTransform;
  quad.size = size;
  quad.color = Color4B(getDisplayedColor(), getDisplayedOpacity());
  quad.blend = blend_;
  context.drawQuad(quad);
}

}  // namespace engine

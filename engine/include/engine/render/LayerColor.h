// LayerColor: a layer filled with one solid colour (dimming, flashes,
// backgrounds); its node colour and opacity are the fill.
#pragma once

#include "engine/math/Color.h"
#include "engine/render/Layer.h"
#include "engine/scene/DrawContext.h"

namespace engine {

class LayerColor : public Layer {
 public:
  // Transparent black over the visible area.
  static LayerColor* create();
  static LayerColor* create(const Color4B& color);
  static LayerColor* create(const Color4B& color, float width, float height);
  const char* getClassName() const override { return "LayerColor"; }

  bool init() override;
  bool initWithColor(const Color4B& color);
  bool initWithColor(const Color4B& color, float width, float height);

  void changeWidth(float width);
  void changeHeight(float height);
  void changeWidthAndHeight(float width, float height);

  void setBlendMode(BlendMode mode) { blend_ = mode; }
  BlendMode getBlendMode() const { return blend_; }

  // One solid quad over the content rectangle.
  void draw(DrawContext& context, const AffineTransform& worldTransform) override;

 private:
  BlendMode blend_ = BlendMode::Alpha;
};

}  // namespace engine

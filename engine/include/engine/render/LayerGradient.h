// LayerGradient: a layer filled with a linear blend between two colours
// along a direction (start colour at the start of the vector).
#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/render/LayerColor.h"

namespace engine {

class LayerGradient : public LayerColor {
 public:
  // Vertical: `start` at the top, `end` at the bottom.
  static LayerGradient* create(const Color4B& start, const Color4B& end);
  // `direction` points from the start colour to the end colour.
  static LayerGradient* create(const Color4B& start, const Color4B& end, const Vec2& direction);
  const char* getClassName() const override { return "LayerGradient"; }

  bool initWithColor(const Color4B& start, const Color4B& end, const Vec2& direction);

  void setStartColor(const Color4B& color) { start_ = color; }
  void setEndColor(const Color4B& color) { end_ = color; }
  const Color4B& getStartColor() const { return start_; }
  const Color4B& getEndColor() const { return end_; }
  void setVector(const Vec2& direction) { direction_ = direction; }
  const Vec2& getVector() const { return direction_; }

  // Two triangles with the colours at their corners, times the displayed
  // colour and opacity.
  void draw(DrawContext& context, const AffineTransform& worldTransform) override;

 private:
  Color4B start_, end_;
  Vec2 direction_{0.0f, -1.0f};
};

}  // namespace engine

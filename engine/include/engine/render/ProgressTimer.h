// ProgressTimer: shows part of a sprite's picture by a percentage — a radial
// sweep (the aiming charge ring) or a bar growing from a midpoint (hit-point
// bars, the super-skill mask, the overheat bar). The sprite is not a child:
// only its picture, frame and colour are used.
#pragma once

#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/math/Vec2.h"
#include "engine/render/Sprite.h"
#include "engine/scene/DrawContext.h"
#include "engine/scene/Node.h"

namespace engine {

class ProgressTimer : public Node {
 public:
  enum class Type { RADIAL, BAR };

  // A null sprite (a missing picture) gives a timer that draws nothing.
  static ProgressTimer* create(Sprite* sprite);

  ProgressTimer();
  bool initWithSprite(Sprite* sprite);
  const char* getClassName() const override { return "ProgressTimer"; }
  std::string getDescription() const override;

  // The content size becomes the sprite's.
  void setSprite(Sprite* sprite);
  Sprite* getSprite() const { return sprite_.get(); }

  void setType(Type type) { type_ = type; }
  Type getType() const { return type_; }
  // 0 .. 100; values outside are clamped, a non-finite one (x / 0) reads as 0.
  void setPercentage(float percentage);
  float getPercentage() const { return percentage_; }

  // In the picture's unit square (0..1 each way, y up). Radial: the centre of
  // the sweep. Bar: the point the bar grows from. Default (0.5, 0.5).
  void setMidpoint(const Vec2& midpoint);
  const Vec2& getMidpoint() const { return midpoint_; }
  // Bar only: how much each axis follows the percentage (0 = always full,
  // 1 = fully). (1, 0) is a horizontal bar, (0, 1) a vertical one. Default (1, 1).
  void setBarChangeRate(const Vec2& rate);
  const Vec2& getBarChangeRate() const { return barChangeRate_; }
  // Radial only: sweep counter-clockwise instead of clockwise.
  void setReverseDirection(bool reverse) { reverse_ = reverse; }
  bool isReverseDirection() const { return reverse_; }
  void setReverseProgress(bool reverse) { setReverseDirection(reverse); }

  // Radial: the shown part of the unit square, as a fan around the midpoint
  // starting straight up (12 o'clock) and turning clockwise (counter-clockwise
  // when reversed); empty at 0 percent. Its first point is the midpoint.
  std::vector<Vec2> radialOutline() const;
  // Bar: the shown part of the unit square (origin bottom-left).
  Rect barRect() const;

  // Colour and opacity are the timer's displayed ones times the sprite's own.
  void draw(DrawContext& context, const AffineTransform& worldTransform) override;

 private:
  void drawBar(DrawContext& context, const QuadCommand& picture);
  void drawRadial(DrawContext& context, const QuadCommand& picture);

  RefPtr<Sprite> sprite_;
  Type type_ = Type::RADIAL;
  float percentage_ = 0.0f;
  Vec2 midpoint_{0.5f, 0.5f};
  Vec2 barChangeRate_{1.0f, 1.0f};
  bool reverse_ = false;
  std::vector<Vertex> vertices_;  // reused by the radial draw
  std::vector<int> indices_;
};

}  // namespace engine

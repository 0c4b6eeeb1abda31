// BladeTrail: the glowing ribbon drawn under the finger while the super skill
// slashes. Points are pushed at the head (newest first); the ribbon narrows
// towards its tail, and once dimmed it loses one point a frame until it is
// empty and free for the next stroke. fangle and f1 are its geometry.
#pragma once

#include <cstddef>
#include <deque>
#include <vector>

#include "engine/math/Vec2.h"
#include "engine/render/TexturedStrip.h"

// The angle of `v` in radians; 0 for the zero vector.
float fangle(const engine::Vec2& v);
// The two points `w` to either side of p2, on the perpendicular of p1 -> p2.
void f1(const engine::Vec2& p1, const engine::Vec2& p2, float w, engine::Vec2& out1, engine::Vec2& out2);

class BladeTrail : public engine::TexturedStrip {
 public:
  static constexpr float kWidth = 5.0f;      // half-width at the head
  static constexpr float kPointStep = 10.0f;  // longer pushes are filled in at this spacing

  static BladeTrail* bladeWithMaximumPoint(int limit);
  const char* getClassName() const override { return "BladeTrail"; }
  bool initWithMaximumPoint(int limit);

  // Newest first.
  virtual const std::deque<engine::Vec2>& getPath() const { return path_; }
  virtual void setPath(const std::deque<engine::Vec2>& path);
  virtual int getPointLimit() const { return pointLimit_; }
  virtual float getWidth() const { return width_; }
  virtual void setWidth(float width) { width_ = width; }
  virtual bool getAutoDim() const { return autoDim_; }
  virtual void setAutoDim(bool autoDim) { autoDim_ = autoDim; }

  // A new head point; ignored while the trail is being taken down.
  void push(const engine::Vec2& point);
  // Drops up to `n` of the oldest points.
  void pop(int n);
  // Empties the trail and lets it take points again; a finished trail also
  // leaves its parent.
  void clear();
  void populateVertices();
  void dim(bool dimming) { dimming_ = dimming; }
  bool isDimming() const { return dimming_; }
  void reset() { dimming_ = true; }
  void finish() { finish_ = true; }

  // The ribbon's vertices and texture coordinates, 2 x limit + 5 of each; the
  // strip drawn is their first stripVertexCount().
  const std::vector<engine::Vec2>& getVertices() const { return vertices_; }
  const std::vector<engine::Vec2>& getTexCoords() const { return texCoords_; }
  // 2c - 2 for c path points, 0 below 3 points.
  std::size_t stripVertexCount() const { return path_.size() < 3 ? 0 : 2 * path_.size() - 2; }

  // The take-down runs every frame, drawn or not, so a headless run frees
  // the blades exactly as a window does.
  void update(float dt) override;
  void onEnter() override;
  void draw(engine::DrawContext& context, const engine::AffineTransform& worldTransform) override;

 private:
  void trimToLimit();

  std::deque<engine::Vec2> path_;
  int pointLimit_ = 0;
  float width_ = kWidth;
  bool autoDim_ = false;
  std::vector<engine::Vec2> vertices_;
  std::vector<engine::Vec2> texCoords_;
  bool dimming_ = false;
  bool finish_ = false;
  bool willPop_ = true;
};

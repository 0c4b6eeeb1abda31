// DrawNode: a node that draws solid shapes — polygons, thick segments, dots,
// rectangles and circle outlines — kept as untextured triangles in node space
// until clear(). Stencils of clipping nodes (the tutorial's hole) are made of it.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/scene/DrawContext.h"
#include "engine/scene/Node.h"

namespace engine {

class DrawNode : public Node {
 public:
  static DrawNode* create();

  const char* getClassName() const override { return "DrawNode"; }

  // A filled outline (convex, or simple concave; either winding) with an
  // optional border of `borderWidth` points centred on its edges. A fill or
  // border with alpha 0 (or a width of 0) is left out.
  void drawPolygon(const Vec2* points, std::size_t count, const Color4F& fillColor, float borderWidth,
                   const Color4F& borderColor);
  void drawPolygon(const std::vector<Vec2>& points, const Color4F& fillColor, float borderWidth,
                   const Color4F& borderColor) {
    drawPolygon(points.data(), points.size(), fillColor, borderWidth, borderColor);
  }
  // A line `radius` points each side of from -> to; round caps extend it by
  // half-discs at both ends.
  void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color, bool roundCaps = true);
  // A filled disc.
  void drawDot(const Vec2& position, float radius, const Color4F& color);
  // The outline (one point wide) and the filled rectangle between two corners.
  void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
  void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
  // A circle outline one point wide, as a ring of `segments` pieces (at least 3).
  void drawCircle(const Vec2& center, float radius, unsigned segments, const Color4F& color);
  // Forgets every shape.
  void clear();

  void setBlendMode(BlendMode blend) { blend_ = blend; }
  BlendMode getBlendMode() const { return blend_; }
  std::size_t getTriangleCount() const { return indices_.size() / 3; }

  void draw(DrawContext& context, const AffineTransform& worldTransform) override;

 private:
  int addVertex(const Vec2& position, const Color4B& color);
  void addTriangle(int a, int b, int c);
  void addQuad(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4B& color);
  // A fan of `segments` triangles from `center` along the arc from `startAngle`
  // over `sweep` radians.
  void addFan(const Vec2& center, float radius, float startAngle, float sweep, unsigned segments, const Color4B& color);
  void addPolygonBorder(const Vec2* points, std::size_t count, float halfWidth, const Color4B& color);

  std::vector<Vertex> vertices_;  // node space
  std::vector<int> indices_;
  std::vector<Vertex> worldVertices_;  // reused by draw() from frame to frame
  BlendMode blend_ = BlendMode::Alpha;
};

}  // namespace engine

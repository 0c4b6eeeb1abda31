// TexturedStrip: a node that draws one textured triangle strip — vertex k,
// k+1 and k+2 make triangle k — from positions in node space, texture
// coordinates and optional per-vertex colours. Trails and ribbons (the
// blade trail of the super skill) refill it every frame.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/DrawContext.h"
#include "engine/scene/Node.h"

namespace engine {

class TexturedStrip : public Node {
 public:
  static TexturedStrip* create();
  static TexturedStrip* create(Texture2D* texture);
  const char* getClassName() const override { return "TexturedStrip"; }

  bool init() override { return true; }
  bool init(Texture2D* texture);

  // Retained. Null draws the strip in its vertex colours, untextured.
  void setTexture(Texture2D* texture) { texture_.reset(texture); }
  Texture2D* getTexture() const { return texture_.get(); }

  void setBlendMode(BlendMode blend) { blend_ = blend; }
  BlendMode getBlendMode() const { return blend_; }

  // Replaces the strip with `count` vertices (texture coordinates 0-1 across
  // the texture, v down the picture); every colour becomes white. Either
  // array may be null only when `count` is 0.
  void setStrip(const Vec2* positions, const Vec2* texCoords, std::size_t count);
  void setStrip(const std::vector<Vec2>& positions, const std::vector<Vec2>& texCoords);
  // Per-vertex colours for the current strip; `count` beyond the strip is ignored.
  void setColors(const Color4B* colors, std::size_t count);
  // One vertex of the current strip; an index past the end is ignored.
  void setVertex(std::size_t index, const Vec2& position, const Vec2& texCoord);
  void clearStrip() { vertices_.clear(); }

  std::size_t getVertexCount() const { return vertices_.size(); }
  // Triangles drawn: vertex count - 2, or none below 3 vertices.
  std::size_t getTriangleCount() const { return vertices_.size() < 3 ? 0 : vertices_.size() - 2; }
  // A vertex of the strip (node space); a default one past the end.
  Vertex getVertex(std::size_t index) const { return index < vertices_.size() ? vertices_[index] : Vertex{}; }

  // The strip in world space, tinted by the displayed colour and opacity (for
  // premultiplied blending the colour is scaled by the opacity as well).
  void draw(DrawContext& context, const AffineTransform& worldTransform) override;

 private:
  void buildIndices();

  RefPtr<Texture2D> texture_;
  BlendMode blend_ = BlendMode::Alpha;
  std::vector<Vertex> vertices_;       // node space
  std::vector<int> indices_;           // grows with the longest strip seen
  std::vector<Vertex> worldVertices_;  // reused by draw()
};

}  // namespace engine

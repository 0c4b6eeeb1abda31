// TexturedStrip: a triangle strip turned into indexed triangles.
#include "engine/render/TexturedStrip.h"

#include <algorithm>

#include "engine/base/CreateFunc.h"
#include "engine/base/Log.h"
#include "render/Tint.h"

namespace engine {

// Holds a triangle strip in local space and draws it as an indexed triangle list. Setting the
// strip replaces the vertices, and the colour and single-vertex setters then edit them in place,
// so they have an effect only after it. Drawing extends the index list if needed, writes placed
// and tinted vertices to a separate buffer and passes both on, leaving the local vertices
// untouched for the next frame.
TexturedStrip* TexturedStrip::create() { return createAutoreleased<TexturedStrip>(); }

TexturedStrip* TexturedStrip::create(Texture2D* texture) { return createAutoreleased<TexturedStrip>(texture); }

bool TexturedStrip::init(Texture2D* texture) {
  setTexture(texture);
  return true;
}

// Clearing before the resize makes each vertex anew, so colours from an earlier setColors are lost
// and must be set again. A refused call leaves the strip empty.
void TexturedStrip::setStrip(const Vec2* positions, const Vec2* texCoords, std::size_t count) {
  vertices_.clear();
  if (count > 0 && (!positions || !texCoords)) {
    WF_ASSERT(false, "TexturedStrip::setStrip without vertex arrays");
    return;
  }
  vertices_.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    vertices_[i].position = positions[i];
    vertices_[i].texCoord = texCoords[i];
  }
}

void TexturedStrip::setStrip(const std::vector<Vec2>& positions, const std::vector<Vec2>& texCoords) {
  WF_ASSERT(positions.size() == texCoords.size(), "TexturedStrip::setStrip arrays differ in length");
  setStrip(positions.data(), texCoords.data(), std::min(positions.size(), texCoords.size()));
}

// Surplus colours are ignored and vertices past `count` keep theirs: 6 colours on 4 vertices set
// 4.
void TexturedStrip::setColors(const Color4B* colors, std::size_t count) {
  if (!colors) return;
  const std::size_t n = std::min(count, vertices_.size());
  for (std::size_t i = 0; i < n; ++i) vertices_[i].color = colors[i];
}

void TexturedStrip::setVertex(std::size_t index, const Vec2& position, const Vec2& texCoord) {
  if (index >= vertices_.size()) return;
  vertices_[index].position = position;
  vertices_[index].texCoord = texCoord;
}

// Triangle k is (k, k+1, k+2): the winding alternates, which nothing here
// culls by, so the strip order is kept as given.
void TexturedStrip::buildIndices() {
  const std::size_t triangles = getTriangleCount();
  const std::size_t have = indices_.size() / 3;
  // Indices depend only on k, so a longer strip's list also serves a shorter one.
  if (have >= triangles) return;
  indices_.reserve(triangles * 3);
  for (std::size_t k = have; k < triangles; ++k) {
    const int i = static_cast<int>(k);
    indices_.push_back(i);
    indices_.push_back(i + 1);
    indices_.push_back(i + 2);
  }
}

void TexturedStrip::draw(DrawContext& context, const AffineTransform& worldTransform) {
  const std::size_t triangles = getTriangleCount();
  if (triangles == 0) return;
  buildIndices();
  placeTinted(vertices_, worldTransform, getDisplayedColor(), getDisplayedOpacity(),
              blend_ == BlendMode::PremultipliedAlpha, worldVertices_);
  // The count comes from the current strip, not from indices_.size(): after shrinking from 4
  // triangles to 2, the list still holds 12 indices and only the first 6 may be used.
  context.drawTriangles(texture_.get(), worldVertices_.data(), worldVertices_.size(), indices_.data(),
                        triangles * 3, blend_);
}

}  // namespace engine

// LayerGradient: corner colours from the projection of each corner on the
// direction vector.
#include "engine/render/LayerGradient.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "render/Tint.h"

namespace engine {
namespace {

// Rounds to the nearest value instead of cutting off the fraction; t must lie within 0 to 1 for
// the result to fit a byte.
std::uint8_t mix(std::uint8_t a, std::uint8_t b, float t) {
  return static_cast<std::uint8_t>(std::lround(lerpExact(a, b, t)));
}

}  // namespace

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end) {
  // With direction (0, -1) the start colour lies along the edge with the larger y and the end
  // colour along y = 0.
  return create(start, end, Vec2(0.0f, -1.0f));
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Vec2& direction) {
  auto* layer = new LayerGradient();
  if (layer->initWithColor(start, end, direction)) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end, const Vec2& direction) {
  // The base colour is opaque white, which leaves the gradient's own colours untinted; later
  // setColor and setOpacity calls tint and fade them in draw.
  if (!LayerColor::initWithColor(Color4B::WHITE)) return false;
  start_ = start;
  end_ = end;
  direction_ = direction;
  return true;
}

void LayerGradient::draw(DrawContext& context, const AffineTransform& worldTransform) {
  const Size& size = getContentSize();
  if (size.width <= 0.0f || size.height <= 0.0f) return;
  // Corners in node space; the gradient runs along `direction` across the
  // rectangle, centred on it, so t = 0 at the start side and 1 at the end.
  const std::array<Vec2, 4> corners{Vec2(0, 0), Vec2(size.width, 0), Vec2(size.width, size.height),
                                    Vec2(0, size.height)};
  const Vec2 dir = direction_.getNormalized();
  const Vec2 centre(size.width * 0.5f, size.height * 0.5f);
  // The largest distance of a corner from the centre along the direction, which scales t to run
  // from 0 to 1. For a 200 by 100 layer and direction (0, -1) it is 50: corners at y = 100 project
  // to -50 and get t = 0, those at y = 0 project to 50 and get t = 1.
  float reach = 0.0f;
  for (const Vec2& c : corners) reach = std::max(reach, std::fabs((c - centre).dot(dir)));
  const Color3B tint = getDisplayedColor();
  const std::uint8_t opacity = getDisplayedOpacity();
  std::array<Vertex, 4> vertices;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    // A reach of 0 would divide by zero, so all corners then take the start colour.
    const float t = reach > 0.0f ? ((corners[i] - centre).dot(dir) / reach + 1.0f) * 0.5f : 0.0f;
    Vertex& v = vertices[i];
    v.position = worldTransform.applyToPoint(corners[i]);
    v.color = tinted(Color4B(mix(start_.r, end_.r, t), mix(start_.g, end_.g, t), mix(start_.b, end_.b, t),
                             mix(start_.a, end_.a, t)),
                     tint, opacity);
  }
  // Two triangles cover the rectangle, sharing the diagonal from corner 0 to corner 2.
  static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
  context.drawTriangles(nullptr, vertices.data(), vertices.size(), kIndices, 6, getBlendMode());
}

}  // namespace engine

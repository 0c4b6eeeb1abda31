// DrawNode: shapes turned into untextured triangles.
#include "engine/render/DrawNode.h"

#include <algorithm>
#include <cmath>

#include "engine/base/CreateFunc.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Triangulation.h"
#include "render/Tint.h"

namespace engine {
namespace {

// Clamping comes before rounding, so the narrowing cast cannot wrap. Halves round up: 0.5 gives
// 127.5, stored as 128.
std::uint8_t toByte(float value) {
  if (!(value > 0.0f)) return 0;  // also NaN
  if (value >= 1.0f) return 255;
  return static_cast<std::uint8_t>(std::lround(value * 255.0f));
}

Color4B toColor4B(const Color4F& c) { return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}; }

// Enough pieces that a curve looks round at its size, and no more.
unsigned arcSegments(float radius, float sweep) {
  // A full circle gets one piece per three units of circumference, held to 12 to 128, and the
  // sweep takes its share. Radius 50 gives 314.2 / 3, rounded up to 105; a half turn then needs
  // 52.5, rounded up to 53.
  const float full = clampf(std::ceil(2.0f * kPi * std::max(radius, 1.0f) / 3.0f), 12.0f, 128.0f);
  return static_cast<unsigned>(std::max(2.0f, std::ceil(full * std::fabs(sweep) / (2.0f * kPi))));
}

bool isFinite(const Vec2& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

DrawNode* DrawNode::create() { return createAutoreleased<DrawNode>(); }

// Returns the new vertex's index, which callers pass to addTriangle. The texture coordinate stays
// zero because draw passes no texture.
int DrawNode::addVertex(const Vec2& position, const Color4B& color) {
  vertices_.push_back(Vertex{position, Vec2(), color});
  return static_cast<int>(vertices_.size() - 1);
}

void DrawNode::addTriangle(int a, int b, int c) {
  indices_.push_back(a);
  indices_.push_back(b);
  indices_.push_back(c);
}

// The corners must follow the perimeter in order, since both triangles share the diagonal from p0
// to p2.
void DrawNode::addQuad(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4B& color) {
  const int a = addVertex(p0, color), b = addVertex(p1, color);
  const int c = addVertex(p2, color), d = addVertex(p3, color);
  addTriangle(a, b, c);
  addTriangle(a, c, d);
}

// Adds segments + 2 vertices and one triangle per segment. A full turn ends on a second vertex at
// the starting position instead of reusing the first.
void DrawNode::addFan(const Vec2& center, float radius, float startAngle, float sweep, unsigned segments,
                      const Color4B& color) {
  const int middle = addVertex(center, color);
  int previous = addVertex(center + Vec2(std::cos(startAngle), std::sin(startAngle)) * radius, color);
  for (unsigned i = 1; i <= segments; ++i) {
    // Each angle is worked out from i rather than by adding steps, so rounding errors do not build
    // up along the arc.
    const float angle = startAngle + sweep * static_cast<float>(i) / static_cast<float>(segments);
    const int next = addVertex(center + Vec2(std::cos(angle), std::sin(angle)) * radius, color);
    addTriangle(middle, previous, next);
    previous = next;
  }
}

void DrawNode::drawPolygon(const Vec2* points, std::size_t count, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor) {
  if (!points || count < 2) return;
  // One non-finite point drops the whole polygon, before anything has been appended.
  for (std::size_t i = 0; i < count; ++i) {
    if (!isFinite(points[i])) return;
  }
  const Color4B fill = toColor4B(fillColor);
  if (fill.a > 0 && count >= 3) {
    const std::vector<int> triangles = triangulatePolygon(points, count);
    // The triangulation numbers points from 0, so its indices are shifted past the vertices
    // already stored: with 10 present, index 2 becomes 12. The base has to be read before the new
    // vertices go in.
    const int base = static_cast<int>(vertices_.size());
    for (std::size_t i = 0; i < count; ++i) addVertex(points[i], fill);
    for (int index : triangles) indices_.push_back(base + index);
  }
  const Color4B border = toColor4B(borderColor);
  if (border.a > 0 && borderWidth > 0.0f && std::isfinite(borderWidth)) {
    // The border straddles the outline, so a width of 4 reaches 2 units to each side.
    addPolygonBorder(points, count, borderWidth * 0.5f, border);
  }
}

// A band of mitred quads around the closed outline. Sharp corners would send
// the mitre far out, so its length is capped.
void DrawNode::addPolygonBorder(const Vec2* points, std::size_t count, float halfWidth, const Color4B& color) {
  constexpr float kMaxMitre = 4.0f;
  std::vector<Vec2> inner(count), outer(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Adding count before subtracting 1 keeps the unsigned index from wrapping; point 0 gets the
    // last point as its predecessor.
    const Vec2& prev = points[(i + count - 1) % count];
    const Vec2& cur = points[i];
    const Vec2& next = points[(i + 1) % count];
    const Vec2 d1 = (cur - prev).getNormalized(), d2 = (next - cur).getNormalized();
    const Vec2 n1(-d1.y, d1.x), n2(-d2.y, d2.x);
    Vec2 mitre = (n1 + n2).getNormalized();
    if (mitre == Vec2::ZERO) mitre = n1 == Vec2::ZERO ? n2 : n1;  // a turn back on itself
    const float cosHalf = mitre.dot(n1 == Vec2::ZERO ? n2 : n1);
    // Dividing by the cosine of half the turn keeps the band's width constant through the corner.
    // A right angle has cosine 0.707, so the mitre is 1.41 half widths long; the floor of 0.25
    // stops it at 4.
    const float length = halfWidth / std::max(cosHalf, 1.0f / kMaxMitre);
    inner[i] = cur - mitre * length;
    outer[i] = cur + mitre * length;
  }
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t j = (i + 1) % count;
    addQuad(inner[i], outer[i], outer[j], inner[j], color);
  }
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color, bool roundCaps) {
  // Written as a negated comparison so that a NaN radius is refused too.
  if (!isFinite(from) || !isFinite(to) || !(radius > 0.0f) || !std::isfinite(radius)) return;
  const Color4B c = toColor4B(color);
  const Vec2 along = to - from;
  // A segment of no length has no direction to build a quad from. With round caps it becomes a
  // single dot; without them nothing is drawn.
  if (along.lengthSquared() == 0.0f) {
    if (roundCaps) drawDot(from, radius, color);
    return;
  }
  const Vec2 dir = along.getNormalized();
  // From (0, 0) to (10, 0) with radius 2, side is (0, 2), and the body spans y from -2 to 2.
  const Vec2 side = Vec2(-dir.y, dir.x) * radius;
  addQuad(from - side, to - side, to + side, from + side, c);
  if (roundCaps) {
    const float angle = dir.getAngle();
    const unsigned segments = arcSegments(radius, kPi);
    // Each cap is a half disc facing away from the body, starting a quarter turn to one side of
    // its outward direction. It meets the body along its diameter without overlapping it, so a
    // translucent colour is not blended twice there.
    addFan(to, radius, angle - kPi * 0.5f, kPi, segments, c);
    addFan(from, radius, angle + kPi * 0.5f, kPi, segments, c);
  }
}

void DrawNode::drawDot(const Vec2& position, float radius, const Color4F& color) {
  if (!isFinite(position) || !(radius > 0.0f) || !std::isfinite(radius)) return;
  addFan(position, radius, 0.0f, 2.0f * kPi, arcSegments(radius, 2.0f * kPi), toColor4B(color));
}

// The destination is the opposite corner, not a size. The transparent fill skips triangulation,
// and the border of width 1 reaches half a unit outside the rectangle.
void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
  const Vec2 corners[4] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
  drawPolygon(corners, 4, Color4F(0, 0, 0, 0), 1.0f, color);
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
  const Vec2 corners[4] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
  drawPolygon(corners, 4, color, 0.0f, Color4F(0, 0, 0, 0));
}

void DrawNode::drawCircle(const Vec2& center, float radius, unsigned segments, const Color4F& color) {
  if (!isFinite(center) || !(radius > 0.0f) || !std::isfinite(radius)) return;
  // Fewer than three pieces could not enclose an area, and the upper limit bounds the vertices one
  // call can add.
  segments = std::clamp(segments, 3u, 4096u);
  const Color4B c = toColor4B(color);
  // The ring is one unit wide, centred on the radius. Below a radius of 0.5 the inner edge stops
  // at the centre and the ring becomes a disc.
  const float in = std::max(radius - 0.5f, 0.0f), out = radius + 0.5f;
  for (unsigned i = 0; i < segments; ++i) {
    const float a0 = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
    const float a1 = 2.0f * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
    const Vec2 u0(std::cos(a0), std::sin(a0)), u1(std::cos(a1), std::sin(a1));
    addQuad(center + u0 * in, center + u0 * out, center + u1 * out, center + u1 * in, c);
  }
}

// Shapes accumulate over calls and draw leaves them in place, so they repeat every frame until
// this is called.
void DrawNode::clear() {
  vertices_.clear();
  indices_.clear();
}

void DrawNode::draw(DrawContext& context, const AffineTransform& worldTransform) {
  if (indices_.empty()) return;
  // The stored indices are used with worldVertices_, so its order must match vertices_.
  placeTinted(vertices_, worldTransform, getDisplayedColor(), getDisplayedOpacity(), false, worldVertices_);
  context.drawTriangles(nullptr, worldVertices_.data(), worldVertices_.size(), indices_.data(), indices_.size(),
                        blend_);
}

}  // namespace engine

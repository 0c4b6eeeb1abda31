// The blade trail's point list, its ribbon geometry and its per-frame take-down.
#include "logic/BladeTrail.h"

#include <cmath>
#include <new>

#include "engine/scene/DrawContext.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
}  // namespace

// The arctangent alone covers only the right half-plane, so pi is added when x is negative: (-1,
// 1) gives -pi/4 + pi = 3pi/4. The axis cases come first, which also avoids dividing by a zero x.
// Results do not follow the atan2 range: (-1, -1) gives 5pi/4.
float fangle(const engine::Vec2& v) {
  if (v.x == 0.0f && v.y == 0.0f) return 0.0f;
  if (v.x == 0.0f) return v.y > 0.0f ? static_cast<float>(kPi / 2) : static_cast<float>(-kPi / 2);
  if (v.y == 0.0f && v.x < 0.0f) return static_cast<float>(-kPi);
  double angle = std::atan(static_cast<double>(v.y) / static_cast<double>(v.x));
  if (v.x < 0.0f) angle += kPi;
  return static_cast<float>(angle);
}

// Places both points as if the segment ran along +x, then turns them about p1 by its real angle.
// From (0, 0) to (0, 10) with w 5, (10, 5) and (10, -5) become (-5, 10) and (5, 10).
void f1(const engine::Vec2& p1, const engine::Vec2& p2, float w, engine::Vec2& out1, engine::Vec2& out2) {
  const float d = p1.distance(p2);
  const float a = fangle(p2 - p1);
  out1 = engine::Vec2(p1.x + d, p1.y + w).rotatedAround(p1, a);
  out2 = engine::Vec2(p1.x + d, p1.y - w).rotatedAround(p1, a);
}

BladeTrail* BladeTrail::bladeWithMaximumPoint(int limit) {
  auto* trail = new (std::nothrow) BladeTrail();
  if (trail && trail->initWithMaximumPoint(limit)) {
    trail->autorelease();
    return trail;
  }
  delete trail;
  return nullptr;
}

bool BladeTrail::initWithMaximumPoint(int limit) {
  if (limit < 1) return false;
  pointLimit_ = limit;
  width_ = kWidth;
  // Sized once for the longest path, so populateVertices writes by index without growing anything;
  // a path must be trimmed to the limit before it is built.
  const auto size = static_cast<std::size_t>(2 * limit + 5);
  vertices_.assign(size, engine::Vec2());
  texCoords_.assign(size, engine::Vec2());
  texCoords_[0] = engine::Vec2(0.0f, 0.5f);
  dimming_ = false;
  finish_ = false;
  willPop_ = true;
  path_.clear();
  // The ribbon's picture is drawn premultiplied: its glow adds up where
  // strokes cross.
  setBlendMode(engine::BlendMode::PremultipliedAlpha);
  return true;
}

void BladeTrail::onEnter() {
  engine::TexturedStrip::onEnter();
  if (!isUpdateScheduled()) scheduleUpdate();
}

void BladeTrail::setPath(const std::deque<engine::Vec2>& path) {
  path_ = path;
  trimToLimit();
  if (path_.size() > 2) populateVertices();
}

void BladeTrail::trimToLimit() {
  while (path_.size() > static_cast<std::size_t>(pointLimit_)) path_.pop_back();
}

void BladeTrail::push(const engine::Vec2& point) {
  // Cleared even when a dimming trail drops the point; update reads it as "a push came since the
  // last frame".
  willPop_ = false;
  if (dimming_) return;
  if (path_.empty()) {
    path_.push_front(point);
    return;
  }
  const engine::Vec2 head = path_.front();
  const float distance = point.distance(head);
  if (distance < kPointStep) {
    path_.push_front(point);
  } else {
    // Long moves are filled in, so the ribbon bends smoothly.
    const int n = static_cast<int>(distance / kPointStep) + 1;
    const engine::Vec2 step = point - head;
    // A move of 25 gives n = 3, so points land at one third, two thirds and the full way; the last
    // is the new point itself.
    for (int i = 1; i <= n; ++i) path_.push_front(head + step * (static_cast<float>(i) / static_cast<float>(n)));
  }
  trimToLimit();
  populateVertices();
}

void BladeTrail::pop(int n) {
  for (int i = 0; i < n && !path_.empty(); ++i) path_.pop_back();
  if (path_.size() > 2) populateVertices();
}

void BladeTrail::clear() {
  path_.clear();
  dimming_ = false;
  if (finish_) removeFromParent();
}

void BladeTrail::populateVertices() {
  const std::size_t c = path_.size();
  if (c < 3) return;
  vertices_[0] = path_[0];
  texCoords_[0] = engine::Vec2(0.0f, 0.5f);
  const float cf = static_cast<float>(c);
  for (std::size_t i = 0; i + 2 < c; ++i) {
    // Narrower towards the tail.
    const float w = width_ - (width_ / cf) * static_cast<float>(i);
    // Pairs flank path_[1] to path_[c - 2], while head and tail are single vertices. With c = 4
    // and width 5, the pairs use half-widths 5 and 3.75 and fill indices 1 to 4; the tail takes
    // index 5.
    f1(path_[i], path_[i + 1], w, vertices_[2 * i + 1], vertices_[2 * i + 2]);
    texCoords_[2 * i + 1] = engine::Vec2(0.5f, 1.0f);
    texCoords_[2 * i + 2] = engine::Vec2(0.5f, 0.0f);
  }
  texCoords_[1] = engine::Vec2(0.25f, 1.0f);
  texCoords_[2] = engine::Vec2(0.25f, 0.0f);
  vertices_[2 * c - 3] = path_[c - 1];
  texCoords_[2 * c - 3] = engine::Vec2(0.75f, 0.5f);
}

void BladeTrail::update(float) {
  // With auto-dim, a point goes only on frames without a push since the previous update. Two or
  // fewer points draw nothing, so the remainder is cleared at once.
  if ((dimming_ && !path_.empty()) || (autoDim_ && willPop_)) {
    pop(1);
    if (path_.size() <= 2) {
      clear();
      if (finish_) return;  // removed from the parent
    }
  }
  willPop_ = true;
}

void BladeTrail::draw(engine::DrawContext& context, const engine::AffineTransform& worldTransform) {
  const std::size_t count = stripVertexCount();
  if (count == 0) return;
  setStrip(vertices_.data(), texCoords_.data(), count);
  engine::TexturedStrip::draw(context, worldTransform);
}

// ProgressTimer: the radial fan and the bar sub-rectangle.
#include "engine/render/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/math/MathUtil.h"
#include "render/FrameRegion.h"
#include "render/Tint.h"

namespace engine {
namespace {

// Shows a percentage by drawing part of a sprite, as a bar or a radial fan. The setters force
// their inputs into range, with non-finite values becoming 0, so the shape code can work in a unit
// square with y up. Drawing starts from the sprite's own quad, tints it, then scales the unit
// shape to the picture's size and picks the matching part of its texture.
float clampUnit(float v) { return std::isfinite(v) ? clampf(v, 0.0f, 1.0f) : 0.0f; }

}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
  auto* timer = new ProgressTimer();
  timer->initWithSprite(sprite);
  timer->autorelease();
  return timer;
}

ProgressTimer::ProgressTimer() { setAnchorPoint(Vec2::ANCHOR_MIDDLE); }

bool ProgressTimer::initWithSprite(Sprite* sprite) {
  setSprite(sprite);
  return true;
}

std::string ProgressTimer::getDescription() const {
  char extra[64];
  std::snprintf(extra, sizeof extra, " %s %.1f%%", type_ == Type::RADIAL ? "radial" : "bar", percentage_);
  return Node::getDescription() + extra;
}

void ProgressTimer::setSprite(Sprite* sprite) {
  sprite_.reset(sprite);
  setContentSize(sprite ? sprite->getContentSize() : Size::ZERO);
}

void ProgressTimer::setPercentage(float percentage) {
  percentage_ = std::isfinite(percentage) ? clampf(percentage, 0.0f, 100.0f) : 0.0f;
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
  midpoint_ = Vec2(clampUnit(midpoint.x), clampUnit(midpoint.y));
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) { barChangeRate_ = Vec2(clampUnit(rate.x), clampUnit(rate.y)); }

Rect ProgressTimer::barRect() const {
  // At 25% with change rate (1, 0), w is 0.25 and h is 1. Midpoint x 0 shows the left quarter;
  // midpoint x 0.5 starts at 0.5 * 0.75 = 0.375, a centred strip.
  const float f = percentage_ / 100.0f;
  // An axis that does not follow the percentage stays full.
  const float w = 1.0f - barChangeRate_.x + barChangeRate_.x * f;
  const float h = 1.0f - barChangeRate_.y + barChangeRate_.y * f;
  // The midpoint stays put: at 0 the bar grows from the low edge, at 1 from
  // the high edge, in between both ways.
  return Rect(midpoint_.x * (1.0f - w), midpoint_.y * (1.0f - h), w, h);
}

// Lists the midpoint, the point straight above it on the edge, the corners the sweep passes, and
// the point where it ends. At 25% from the centre that is (0.5, 0.5), (0.5, 1), (1, 1), (1, 0.5).
// Zero percent gives an empty list.
std::vector<Vec2> ProgressTimer::radialOutline() const {
  std::vector<Vec2> outline;
  const float f = percentage_ / 100.0f;
  if (!(f > 0.0f)) return outline;
  const float sweep = f * 2.0f * kPi;
  // Mirroring x lets the same growing angle run counterclockwise when reversed.
  const float side = reverse_ ? -1.0f : 1.0f;
  const Vec2 m = midpoint_;

  // Where the ray from the midpoint at `angle` (from straight up, clockwise)
  // leaves the unit square.
  auto exitPoint = [&](float angle) {
    const Vec2 dir(side * std::sin(angle), std::cos(angle));
    // The smallest distance to an edge ahead of the ray wins. Edges nearly parallel to it are
    // skipped to avoid dividing by almost zero; a unit direction has at least one component above
    // kEps, so t ends up finite.
    float t = std::numeric_limits<float>::infinity();
    constexpr float kEps = 1e-6f;
    if (dir.x > kEps) t = std::min(t, (1.0f - m.x) / dir.x);
    if (dir.x < -kEps) t = std::min(t, -m.x / dir.x);
    if (dir.y > kEps) t = std::min(t, (1.0f - m.y) / dir.y);
    if (dir.y < -kEps) t = std::min(t, -m.y / dir.y);
    const Vec2 p = m + dir * t;
    return Vec2(clampUnit(p.x), clampUnit(p.y));
  };

  outline.push_back(m);
  outline.push_back(exitPoint(0.0f));
  struct Corner {
    float angle;
    Vec2 point;
  };
  std::vector<Corner> corners;
  for (const Vec2& c : {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)}) {
    const Vec2 d = c - m;
    if (d.lengthSquared() == 0.0f) continue;  // the midpoint sits on this corner
    float angle = std::atan2(side * d.x, d.y);
    // atan2 returns negative angles for the second half of the turn; the shift makes them
    // comparable with sweep, so -45 degrees becomes 315.
    if (angle < 0.0f) angle += 2.0f * kPi;
    constexpr float kSame = 1e-5f;  // a corner on the start or end ray adds nothing
    if (angle > kSame && angle < sweep - kSame) corners.push_back({angle, c});
  }
  // The fan joins neighbouring points, so the corners must follow the order of the sweep.
  std::sort(corners.begin(), corners.end(), [](const Corner& a, const Corner& b) { return a.angle < b.angle; });
  for (const Corner& c : corners) outline.push_back(c.point);
  outline.push_back(exitPoint(sweep));
  return outline;
}

void ProgressTimer::draw(DrawContext& context, const AffineTransform& worldTransform) {
  if (!sprite_ || !sprite_->getTexture()) return;
  QuadCommand picture = sprite_->makeQuad(worldTransform);
  if (!(picture.size.width > 0.0f && picture.size.height > 0.0f)) return;
  picture.color = tinted(picture.color, getDisplayedColor(), getDisplayedOpacity());
  if (type_ == Type::BAR) {
    drawBar(context, picture);
  } else {
    drawRadial(context, picture);
  }
}

void ProgressTimer::drawBar(DrawContext& context, const QuadCommand& picture) {
  const Rect shown = barRect();
  if (!(shown.size.width > 0.0f && shown.size.height > 0.0f)) return;
  const float w = picture.size.width, h = picture.size.height;
  // The picture's own pixels run y down, and a flipped sprite mirrors them.
  const float u0 = picture.flipX ? 1.0f - shown.getMaxX() : shown.getMinX();
  // Texture rows run down while the unit square runs up, so the first row comes from the top edge:
  // a strip from y 0 to 0.25 starts at v 0.75. A vertical flip cancels this.
  const float v0 = picture.flipY ? shown.getMinY() : 1.0f - shown.getMaxY();
  const FrameRegion region(picture.texture, picture.source, picture.sourceRotated);
  QuadCommand quad = picture;
  quad.source = region.subSource(Rect(u0 * w, v0 * h, shown.size.width * w, shown.size.height * h));
  quad.size = Size(shown.size.width * w, shown.size.height * h);
  // Shifts the smaller quad within the picture's own space first, so it covers the same spot as in
  // the full picture.
  quad.transform = AffineTransform::translation(shown.getMinX() * w, shown.getMinY() * h).concat(picture.transform);
  context.drawQuad(quad);
}

void ProgressTimer::drawRadial(DrawContext& context, const QuadCommand& picture) {
  const std::vector<Vec2> outline = radialOutline();
  if (outline.size() < 3) return;
  const float w = picture.size.width, h = picture.size.height;
  const FrameRegion region(picture.texture, picture.source, picture.sourceRotated);
  vertices_.resize(outline.size());
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const Vec2& n = outline[i];
    const float u = picture.flipX ? 1.0f - n.x : n.x;
    const float v = picture.flipY ? n.y : 1.0f - n.y;
    // Vertices are transformed here because drawTriangles is given no transform.
    vertices_[i].position = picture.transform.applyToPoint(Vec2(n.x * w, n.y * h));
    vertices_[i].texCoord = region.texCoord(Vec2(u * w, v * h));
    vertices_[i].color = picture.color;
  }
  indices_.clear();
  // Point 0, the midpoint, is joined with each neighbouring pair, so four points give the
  // triangles 0, 1, 2 and 0, 2, 3.
  for (std::size_t i = 1; i + 1 < outline.size(); ++i) {
    indices_.push_back(0);
    indices_.push_back(static_cast<int>(i));
    indices_.push_back(static_cast<int>(i + 1));
  }
  context.drawTriangles(picture.texture, vertices_.data(), vertices_.size(), indices_.data(), indices_.size(),
                        picture.blend);
}

}  // namespace engine

// ScrollView: offsets, percentages, dragging, bounce and inertia.
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/base/CreateFunc.h"

namespace engine::ui {
namespace {

// Scrolls by moving a single inner container, whose position is the scroll offset; drags, jumps
// and timed motion write it through setOffset, which also calls the listener. Percent calls are
// turned into offsets and meet in scrollTo, while direct and intercepted touches meet in
// dragBegin, dragMove and dragEnd. One timer runs tick, which measures speed during a drag and
// afterwards steps either a tween or a glide, until isMoving turns false. Children given to the
// view are passed on to the container.
constexpr const char* kMotionTimer = "ScrollView.motion";
// Past an end, the content follows the finger at this fraction of its move.
constexpr float kOverdragResistance = 0.5f;
// Inertia: the glide slows by this factor per second and stops below kMinGlideSpeed.
constexpr float kGlideDamping = 4.0f;
constexpr float kMinGlideSpeed = 30.0f;
constexpr float kMaxGlideSpeed = 5000.0f;

float clampPercent(float percent) { return std::isnan(percent) ? 0.0f : std::clamp(percent, 0.0f, 100.0f); }

}  // namespace

ScrollView* ScrollView::create() { return createAutoreleased<ScrollView>(); }

ScrollView::ScrollView() {
  setTouchEnabled(true);
  setClippingEnabled(true);
  inner_ = Layout::create();
  inner_->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
  // The Layout:: prefix is needed: this class's own addChild forwards to inner_, which would add
  // the container to itself.
  Layout::addChild(inner_.get(), 0, INVALID_TAG);
}

// ---- geometry ----

Vec2 ScrollView::minOffset() const {
  const Size& view = getContentSize();
  const Size& inner = inner_->getContentSize();
  // A view 300 high over content 1000 high gives -700. Content smaller than the view gives 0, so
  // that axis has nothing to scroll.
  return {std::min(0.0f, view.width - inner.width), std::min(0.0f, view.height - inner.height)};
}

Vec2 ScrollView::clampOffset(const Vec2& offset) const {
  const Vec2 lo = minOffset();
  const Vec2 hi = maxOffset();
  return {std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y)};
}

void ScrollView::setInnerContainerSize(const Size& size) {
  const Size& view = getContentSize();
  // Copied, not referenced, because the old height is still needed to place the content and
  // setContentSize is about to change it.
  const Size old = inner_->getContentSize();
  const Vec2 position = inner_->getPosition();
  // How far the content's top edge is above the view's top edge.
  const float topGap = position.y + old.height - view.height;
  inner_->setContentSize(Size(std::max(size.width, view.width), std::max(size.height, view.height)));
  const Size& now = inner_->getContentSize();
  // Keeps the content's top edge in place, since y is measured from the bottom. View 300, content
  // 1000 at y -700 has topGap 0; growing to 1200 gives 300 + 0 - 1200 = -900, still the top.
  setOffset(clampOffset(Vec2(position.x, view.height + topGap - now.height)));
}

void ScrollView::onSizeChanged() {
  Layout::onSizeChanged();
  // Passing the current size back in grows the container if the view is now larger, and clamps the
  // offset to the new range.
  if (inner_) setInnerContainerSize(inner_->getContentSize());
}

void ScrollView::setOffset(const Vec2& offset) {
  // An unchanged offset returns early, so the listener hears SCROLLING only for real moves.
  if (inner_->getPosition() == offset) return;
  inner_->setPosition(offset);
  if (scrollListener_) {
    RefPtr<ScrollView> keep(this);
    // A copy, so the listener can replace scrollListener_ while it is being called.
    ScrollListener listener = scrollListener_;
    listener(this, EventType::SCROLLING);
  }
}

Vec2 ScrollView::offsetForPercent(const Vec2& percent) const {
  // With a lowest y of -700, 25 % down is -700 * 0.75 = -525. The getters below do the reverse:
  // 100 - (-525 / -700 * 100) = 25.
  const Vec2 lo = minOffset();
  // Horizontal: 0 % at offset 0 (left end), 100 % at the lowest offset.
  // Vertical: 0 % at the lowest offset (top end), 100 % at offset 0.
  return {lo.x * clampPercent(percent.x) / 100.0f, lo.y * (1.0f - clampPercent(percent.y) / 100.0f)};
}

float ScrollView::getScrolledPercentHorizontal() const {
  const float lo = minOffset().x;
  // The test also avoids dividing by zero when the content fits; the clamp keeps an overdragged
  // position within 0 to 100.
  return lo < 0 ? clampPercent(inner_->getPositionX() / lo * 100.0f) : 0.0f;
}

float ScrollView::getScrolledPercentVertical() const {
  const float lo = minOffset().y;
  return lo < 0 ? clampPercent(100.0f - inner_->getPositionY() / lo * 100.0f) : 0.0f;
}

// Decides how long the motion timer lives: tick unschedules it as soon as none of the three holds.
bool ScrollView::isMoving() const { return dragging_ || tween_.isActive() || gliding_; }

// ---- moving the content ----

void ScrollView::jumpToPercentVertical(float percent) {
  // Time 0 makes scrollTo set the offset at once. The current x is passed along so that only y
  // changes.
  scrollTo(Vec2(inner_->getPositionX(), offsetForPercent(Vec2(0, percent)).y), 0, false);
}

void ScrollView::jumpToPercentHorizontal(float percent) {
  scrollTo(Vec2(offsetForPercent(Vec2(percent, 0)).x, inner_->getPositionY()), 0, false);
}

void ScrollView::jumpToPercentBothDirection(const Vec2& percent) { scrollTo(offsetForPercent(percent), 0, false); }

void ScrollView::scrollToPercentVertical(float percent, float time, bool attenuated) {
  scrollTo(Vec2(inner_->getPositionX(), offsetForPercent(Vec2(0, percent)).y), time, attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float time, bool attenuated) {
  scrollTo(Vec2(offsetForPercent(Vec2(percent, 0)).x, inner_->getPositionY()), time, attenuated);
}

void ScrollView::scrollToPercentBothDirection(const Vec2& percent, float time, bool attenuated) {
  scrollTo(offsetForPercent(percent), time, attenuated);
}

void ScrollView::scrollTo(const Vec2& offset, float time, bool attenuated) {
  gliding_ = false;
  const Vec2 target = clampOffset(offset);
  // Written as a negation so that a NaN time also jumps instead of starting a tween.
  if (!(time > 0)) {
    tween_.stop();
    setOffset(target);
    return;
  }
  tween_.start(inner_->getPosition(), target, time, attenuated);
  startMotionTimer();
}

// ---- dragging ----

void ScrollView::dragBegin(const Vec2& point) {
  dragging_ = true;
  tween_.stop();  // a finger on moving content stops it
  gliding_ = false;
  lastPoint_ = point;
  movedSinceTick_ = Vec2::ZERO;
  velocity_ = Vec2::ZERO;
  // The timer is needed even while the finger leads, because tick works out the release speed from
  // movedSinceTick_.
  startMotionTimer();
}

void ScrollView::dragMove(const Vec2& point) {
  if (!dragging_) return;
  Vec2 delta = point - lastPoint_;
  lastPoint_ = point;
  if (!scrollsHorizontally()) delta.x = 0;
  if (!scrollsVertically()) delta.y = 0;
  const Vec2 lo = minOffset(), hi = maxOffset();
  Vec2 next = inner_->getPosition();
  // With low -700, a value of -690 and a move of -40 would reach -730. With bounce_ the value goes
  // to -710, half the move; without it, it stops at -700.
  const auto follow = [&](float& value, float d, float low, float high) {
    const float free = value + d;
    if (free >= low && free <= high) value = free;
    else if (bounce_) value += d * kOverdragResistance;  // pulled past an end
    else value = std::clamp(free, low, high);
  };
  follow(next.x, delta.x, lo.x, hi.x);
  follow(next.y, delta.y, lo.y, hi.y);
  // Adds the distance really moved, after resistance or clamping, and must run before setOffset
  // changes the position it subtracts.
  movedSinceTick_ += next - inner_->getPosition();
  setOffset(next);
}

void ScrollView::dragEnd() {
  if (!dragging_) return;
  dragging_ = false;
  const Vec2 inside = clampOffset(inner_->getPosition());
  // Content past an end springs back whatever its speed; only content within range can glide.
  if (!(inside == inner_->getPosition())) {
    tween_.start(inner_->getPosition(), inside, kBounceTime, true);  // spring back
  } else if (inertia_ && velocity_.length() > kMinGlideSpeed) {
    gliding_ = true;
  }
  startMotionTimer();
}

void ScrollView::startMotionTimer() {
  if (!isScheduled(kMotionTimer)) schedule([this](float dt) { tick(dt); }, kMotionTimer);
}

void ScrollView::tick(float dt) {
  RefPtr<ScrollView> keep(this);  // the scroll listener may drop the view
  if (dragging_) {
    // Smoothed drag speed, for the glide after release.
    if (dt > 0) {
      const Vec2 speed = movedSinceTick_ / dt;
      // Averages the new speed with the old, so one uneven frame counts half. While the finger
      // rests the speed halves each tick: 1000 falls below 30 after six ticks, and the release
      // then starts no glide.
      velocity_ = velocity_ * 0.5f + speed * 0.5f;
      const float length = velocity_.length();
      if (length > kMaxGlideSpeed) velocity_ *= kMaxGlideSpeed / length;
    }
    movedSinceTick_ = Vec2::ZERO;
    return;
  }
  if (tween_.isActive()) {
    setOffset(tween_.step(dt));
  } else if (gliding_) {
    const Vec2 free = inner_->getPosition() + velocity_ * dt;
    const Vec2 inside = clampOffset(free);
    setOffset(inside);
    // The exponential makes the slowdown independent of frame rate. About 1.8 % of the speed is
    // left after a second, and a glide at 1000 drops below 30 in roughly 0.9 seconds.
    velocity_ *= std::exp(-kGlideDamping * dt);
    // An end stops the glide (no spring past it).
    if (!(inside == free) || velocity_.length() < kMinGlideSpeed) gliding_ = false;
  }
  // Asked last, because the listener called from setOffset may have started a new motion that
  // still needs the timer.
  if (!isMoving()) unschedule(kMotionTimer);
}

// ---- touches ----

bool ScrollView::onTouchBegan(const Vec2& worldPoint) {
  Widget::onTouchBegan(worldPoint);
  dragBegin(worldPoint);
  return true;
}

void ScrollView::onTouchMoved(const Vec2& worldPoint) {
  Widget::onTouchMoved(worldPoint);
  dragMove(worldPoint);
}

void ScrollView::onTouchEnded(const Vec2& worldPoint) {
  Widget::onTouchEnded(worldPoint);
  dragEnd();
}

void ScrollView::onTouchCancelled(const Vec2& worldPoint) {
  Widget::onTouchCancelled(worldPoint);
  dragEnd();
}

void ScrollView::interceptTouchBegan(const Vec2& worldPoint) { gesture_.begin(worldPoint); }

bool ScrollView::interceptTouchMoved(const Vec2& worldPoint) {
  if (!gesture_.isWatching()) return false;
  if (gesture_.isDragging()) {
    dragMove(worldPoint);
    return true;
  }
  // Only the axes this view scrolls are offered to the gesture; until it accepts the move, the
  // result is false and the content stays put.
  if (!gesture_.update(worldPoint, scrollsHorizontally(), scrollsVertically())) return false;
  // The content catches up with the finger from where it went down.
  dragBegin(gesture_.start());
  dragMove(worldPoint);
  return true;
}

void ScrollView::interceptTouchEnded(const Vec2& worldPoint) {
  (void)worldPoint;
  // A touch that never became a drag leaves the content alone, but the gesture is ended either
  // way.
  if (gesture_.isDragging()) dragEnd();
  gesture_.end();
}

void ScrollView::interceptTouchCancelled(const Vec2& worldPoint) { interceptTouchEnded(worldPoint); }

// ---- children ----

void ScrollView::addChild(Node* child, int localZOrder, int tag) { inner_->addChild(child, localZOrder, tag); }

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
  inner_->addChild(child, localZOrder, name);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
  if (child == inner_.get()) return;  // the container stays for the view's life
  inner_->removeChild(child, cleanup);
}

// Empties the container but keeps the container itself, which the other methods use without a null
// check.
void ScrollView::removeAllChildrenWithCleanup(bool cleanup) { inner_->removeAllChildrenWithCleanup(cleanup); }

// ---- cloning ----

Widget* ScrollView::createCloneInstance() const { return ScrollView::create(); }

void ScrollView::copySpecialProperties(const Widget& source) {
  Layout::copySpecialProperties(source);
  const auto& other = static_cast<const ScrollView&>(source);
  direction_ = other.direction_;
  bounce_ = other.bounce_;
  inertia_ = other.inertia_;
  // Written straight to the container instead of through setOffset, so the clone takes the
  // source's position as it is, without clamping or a SCROLLING event.
  inner_->setContentSize(other.inner_->getContentSize());
  inner_->setPosition(other.inner_->getPosition());
  inner_->setLayoutType(other.inner_->getLayoutType());
}

void ScrollView::copyClonedChildren(const Widget& source) {
  const auto& other = static_cast<const ScrollView&>(source);
  // Walks the source container's children, not the view's: the clone's constructor has already
  // made its own container. Nodes that are not widgets are left out.
  for (const Node* child : other.inner_->getChildren()) {
    if (const auto* widget = dynamic_cast<const Widget*>(child)) {
      if (Widget* copy = widget->clone()) inner_->addChild(copy);
    }
  }
}

}  // namespace engine::ui

// PageView: the page row, swiping and snapping.
#include "engine/ui/PageView.h"

#include <algorithm>
#include <cmath>

#include "engine/base/CreateFunc.h"

namespace engine::ui {
namespace {

// Lays the pages in a row, one view width apart, and shifts the whole row by offset_: page i fills
// the view when offset_ is -i times the width. Direct and intercepted touches both end up in
// dragBegin, dragMove and dragEnd. On release the nearest page is chosen and startSnap starts a
// tween, which tick steps on a timer until the row arrives and the listener gets TURNING.
// setCurPageIndex places the row at once, without tween or event.
constexpr const char* kSnapTimer = "PageView.snap";
// Past the first or last page the row follows the finger at this fraction.
constexpr float kOverdragResistance = 0.5f;

}  // namespace

PageView* PageView::create() { return createAutoreleased<PageView>(); }

PageView::PageView() {
  setTouchEnabled(true);
  setClippingEnabled(true);
}

// ---- pages ----

int PageView::clampIndex(int index) const { return std::clamp(index, 0, std::max(0, getPageCount() - 1)); }

Layout* PageView::getPage(int index) const {
  return index >= 0 && index < getPageCount() ? pages_.at(static_cast<std::size_t>(index)) : nullptr;
}

void PageView::addPage(Layout* page) { insertPage(page, getPageCount()); }

void PageView::insertPage(Layout* page, int index) {
  // A page can be in the row only once; a second insert is ignored and does not move it.
  if (!page || pages_.contains(page)) return;
  index = std::clamp(index, 0, getPageCount());
  pages_.insert(static_cast<std::size_t>(index), page);
  addChild(page);
  placePages();
}

void PageView::removePage(Layout* page) {
  if (!page || !pages_.contains(page)) return;
  removeChild(page, true);
}

void PageView::removePageAtIndex(int index) { removePage(getPage(index)); }

void PageView::removeAllPages() {
  // Loops over a copy, because removeChild erases from pages_ while the loop runs.
  const RefVector<Layout> pages = pages_;
  for (Layout* page : pages) removeChild(page, true);
}

void PageView::removeChild(Node* child, bool cleanup) {
  RefPtr<Node> keep(child);
  if (auto* page = dynamic_cast<Layout*>(child); page && pages_.contains(page)) {
    pages_.erase(page);
    // The index may now lie past the end: removing the last of three pages while it is shown takes
    // curPage_ from 2 to 1. An empty row gives 0.
    curPage_ = clampIndex(curPage_);
    offset_ = -static_cast<float>(curPage_) * getContentSize().width;
  }
  Layout::removeChild(child, cleanup);
  placePages();
}

void PageView::placePages() {
  const Size& size = getContentSize();
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    Layout* page = pages_.at(i);
    if (!(page->getContentSize() == size)) page->setContentSize(size);
    const Vec2 anchor = page->isIgnoreAnchorPointForPosition() ? Vec2::ZERO : page->getAnchorPoint();
    // At width 300 and offset_ -300, page 1 with anchor x 0.5 lands at 300 - 300 + 150 = 150,
    // which centres it in the view.
    page->setPosition(static_cast<float>(i) * size.width + offset_ + anchor.x * size.width, anchor.y * size.height);
  }
}

void PageView::onSizeChanged() {
  Layout::onSizeChanged();
  // The old offset was a multiple of the old width and would leave the row between two pages.
  offset_ = -static_cast<float>(curPage_) * getContentSize().width;
  placePages();
}

// ---- turning ----

void PageView::setCurPageIndex(int index) {
  tween_.stop();
  curPage_ = clampIndex(index);
  offset_ = -static_cast<float>(curPage_) * getContentSize().width;
  placePages();
}

void PageView::scrollToPage(int index) { startSnap(clampIndex(index)); }

void PageView::startSnap(int index) {
  // Set at the start of the slide, so curPage_ already names the target while the row is still
  // moving.
  curPage_ = index;
  tween_.start(Vec2(offset_, 0), Vec2(-static_cast<float>(index) * getContentSize().width, 0), kBounceTime, true);
  if (!isScheduled(kSnapTimer)) schedule([this](float dt) { tick(dt); }, kSnapTimer);
}

void PageView::tick(float dt) {
  // setCurPageIndex stops the tween but leaves the timer, which is dropped here without a TURNING
  // event.
  if (!tween_.isActive()) {
    unschedule(kSnapTimer);
    return;
  }
  offset_ = tween_.step(dt).x;
  placePages();
  if (tween_.isActive()) return;
  unschedule(kSnapTimer);
  if (listener_) {
    // The listener may release the view or replace listener_, so the call runs on a held reference
    // and a copy.
    RefPtr<PageView> keep(this);
    PageViewListener listener = listener_;
    listener(this, EventType::TURNING);
  }
}

// ---- dragging ----

void PageView::dragBegin(const Vec2& point) {
  dragging_ = true;
  // A finger on a sliding row holds it where it is; the release snaps.
  if (tween_.isActive()) dragStartOffset_ = std::nanf("");
  else dragStartOffset_ = offset_;
  tween_.stop();
  unschedule(kSnapTimer);
  lastX_ = point.x;
}

void PageView::dragMove(const Vec2& point) {
  if (!dragging_) return;
  const float d = point.x - lastX_;
  lastX_ = point.x;
  const float low = -static_cast<float>(std::max(0, getPageCount() - 1)) * getContentSize().width;
  const float free = offset_ + d;
  // With three pages 300 wide, low is -600; at offset 0 a pull of 40 to the right moves the row by
  // 20.
  offset_ = free >= low && free <= 0 ? free : offset_ + d * kOverdragResistance;
  placePages();
}

void PageView::dragEnd() {
  if (!dragging_) return;
  dragging_ = false;
  // NaN never equals anything, so after a sliding row was caught this test fails and the row snaps
  // even if the finger did not move.
  if (offset_ == dragStartOffset_) return;  // a tap: nothing turned
  const float width = getContentSize().width;
  // At width 300 an offset of -460 gives 1.53 and so page 2. An overdragged row can round to a
  // page past the end, hence the clamp below.
  const int nearest = width > 0 ? static_cast<int>(std::lround(-offset_ / width)) : 0;
  startSnap(clampIndex(nearest));
}

// ---- touches ----

bool PageView::onTouchBegan(const Vec2& worldPoint) {
  Widget::onTouchBegan(worldPoint);
  dragBegin(worldPoint);
  return true;
}

void PageView::onTouchMoved(const Vec2& worldPoint) {
  Widget::onTouchMoved(worldPoint);
  dragMove(worldPoint);
}

void PageView::onTouchEnded(const Vec2& worldPoint) {
  Widget::onTouchEnded(worldPoint);
  dragEnd();
}

void PageView::onTouchCancelled(const Vec2& worldPoint) {
  Widget::onTouchCancelled(worldPoint);
  dragEnd();
}

void PageView::interceptTouchBegan(const Vec2& worldPoint) { gesture_.begin(worldPoint); }

bool PageView::interceptTouchMoved(const Vec2& worldPoint) {
  if (!gesture_.isWatching()) return false;
  // Once the gesture counts as a drag, later moves skip the recognition step and go straight to
  // dragMove.
  if (gesture_.isDragging()) {
    dragMove(worldPoint);
    return true;
  }
  if (!gesture_.update(worldPoint, true, false)) return false;
  // The content catches up with the finger from where it went down.
  dragBegin(gesture_.start());
  dragMove(worldPoint);
  return true;
}

void PageView::interceptTouchEnded(const Vec2& worldPoint) {
  (void)worldPoint;
  if (gesture_.isDragging()) dragEnd();
  gesture_.end();
}

void PageView::interceptTouchCancelled(const Vec2& worldPoint) { interceptTouchEnded(worldPoint); }

// ---- cloning ----

Widget* PageView::createCloneInstance() const { return PageView::create(); }

// The current page is not copied yet: the clone has no pages, so clampIndex would make it 0.
// copyClonedChildren sets it after adding them.
void PageView::copySpecialProperties(const Widget& source) { Layout::copySpecialProperties(source); }

void PageView::copyClonedChildren(const Widget& source) {
  const auto& other = static_cast<const PageView&>(source);
  for (const Node* child : other.Node::getChildren()) {
    const auto* widget = dynamic_cast<const Widget*>(child);
    if (!widget) continue;
    // Pages come after, in page order, whatever order they are drawn in.
    if (const auto* page = dynamic_cast<const Layout*>(child); page && other.pages_.contains(page)) continue;
    if (Widget* copy = widget->clone()) addChild(copy);
  }
  for (const Layout* page : other.pages_) {
    if (auto* copy = dynamic_cast<Layout*>(page->clone())) addPage(copy);
  }
  setCurPageIndex(other.curPage_);
}

}  // namespace engine::ui

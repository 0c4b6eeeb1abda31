// PageView: a clipping row of equal pages (layouts the size of the view)
// that the player swipes horizontally; on release it snaps to the nearest
// page. Reports a page turn each time a scroll settles.
#pragma once

#include <functional>

#include "engine/base/RefVector.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollMotion.h"

namespace engine::ui {

class PageView : public Layout {
 public:
  enum class EventType { TURNING = 0 };
  using PageViewListener = std::function<void(Ref* sender, EventType type)>;

  static PageView* create();
  PageView();
  const char* getClassName() const override { return "PageView"; }

  // ---- pages ----
  // A page is sized to the view and placed in the row; null is ignored.
  void addPage(Layout* page);
  void insertPage(Layout* page, int index);
  void removePage(Layout* page);
  void removePageAtIndex(int index);
  void removeAllPages();
  const RefVector<Layout>& getPages() const { return pages_; }
  // Null outside 0 .. count - 1.
  Layout* getPage(int index) const;
  int getPageCount() const { return static_cast<int>(pages_.size()); }

  // ---- turning ----
  // Slides to page `index` (clamped) in kBounceTime seconds, then reports TURNING.
  void scrollToPage(int index);
  // Shows page `index` at once (no report).
  void setCurPageIndex(int index);
  // The page shown, or the one the view is settling on.
  int getCurPageIndex() const { return curPage_; }
  void addEventListener(PageViewListener listener) { listener_ = std::move(listener); }

  void removeChild(Node* child, bool cleanup = true) override;

  // ---- touches (as a scroll view's, horizontal only) ----
  bool onTouchBegan(const Vec2& worldPoint) override;
  void onTouchMoved(const Vec2& worldPoint) override;
  void onTouchEnded(const Vec2& worldPoint) override;
  void onTouchCancelled(const Vec2& worldPoint) override;
  bool isScrollContainer() const override { return true; }
  void interceptTouchBegan(const Vec2& worldPoint) override;
  bool interceptTouchMoved(const Vec2& worldPoint) override;
  void interceptTouchEnded(const Vec2& worldPoint) override;
  void interceptTouchCancelled(const Vec2& worldPoint) override;

 protected:
  Widget* createCloneInstance() const override;
  void copySpecialProperties(const Widget& source) override;
  void copyClonedChildren(const Widget& source) override;
  void onSizeChanged() override;

 private:
  int clampIndex(int index) const;
  void placePages();
  void dragBegin(const Vec2& point);
  void dragMove(const Vec2& point);
  void dragEnd();
  void startSnap(int index);
  void tick(float dt);

  RefVector<Layout> pages_;
  int curPage_ = 0;
  float offset_ = 0;  // x of page 0; page i sits at i x width + offset
  PageViewListener listener_;
  DragGesture gesture_;
  bool dragging_ = false;
  float lastX_ = 0;
  float dragStartOffset_ = 0;  // NaN when the drag interrupted a slide
  OffsetTween tween_;  // x only
};

}  // namespace engine::ui

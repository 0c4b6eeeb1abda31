// ScrollView: a clipping view onto a larger inner container that the player
// drags vertically, horizontally or both ways; optional bounce (the content
// may be pulled past an end and springs back) and inertia. Its children live
// in the inner container: addChild, removeChild, getChildren and the child
// lookups all work on the inner container's children.
//
// Offsets: the inner container's position. Percentages run from the start
// (0: left end, top end) to the end (100: right end, bottom end).
#pragma once

#include <functional>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollMotion.h"

namespace engine::ui {

class ScrollView : public Layout {
 public:
  enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
  enum class EventType { SCROLLING = 0 };
  using ScrollListener = std::function<void(Ref* sender, EventType type)>;

  static ScrollView* create();
  ScrollView();
  const char* getClassName() const override { return "ScrollView"; }

  // ---- geometry ----
  void setDirection(Direction direction) { direction_ = direction; }
  Direction getDirection() const { return direction_; }
  // Never smaller than the view; the content keeps its distance from the top.
  void setInnerContainerSize(const Size& size);
  const Size& getInnerContainerSize() const { return inner_->getContentSize(); }
  Layout* getInnerContainer() const { return inner_.get(); }
  void setBounceEnabled(bool enabled) { bounce_ = enabled; }
  bool isBounceEnabled() const { return bounce_; }
  void setInertiaScrollEnabled(bool enabled) { inertia_ = enabled; }
  bool isInertiaScrollEnabled() const { return inertia_; }

  // ---- moving the content ----
  void jumpToTop() { jumpToPercentVertical(0); }
  void jumpToBottom() { jumpToPercentVertical(100); }
  void jumpToLeft() { jumpToPercentHorizontal(0); }
  void jumpToRight() { jumpToPercentHorizontal(100); }
  // Percentages are clamped to 0..100.
  void jumpToPercentVertical(float percent);
  void jumpToPercentHorizontal(float percent);
  void jumpToPercentBothDirection(const Vec2& percent);
  // The same over `time` seconds; attenuated slows down towards the end.
  void scrollToTop(float time, bool attenuated) { scrollToPercentVertical(0, time, attenuated); }
  void scrollToBottom(float time, bool attenuated) { scrollToPercentVertical(100, time, attenuated); }
  void scrollToLeft(float time, bool attenuated) { scrollToPercentHorizontal(0, time, attenuated); }
  void scrollToRight(float time, bool attenuated) { scrollToPercentHorizontal(100, time, attenuated); }
  void scrollToPercentVertical(float percent, float time, bool attenuated);
  void scrollToPercentHorizontal(float percent, float time, bool attenuated);
  void scrollToPercentBothDirection(const Vec2& percent, float time, bool attenuated);
  // Where the content is now, as above (0 when the content fits the view).
  float getScrolledPercentVertical() const;
  float getScrolledPercentHorizontal() const;
  // Dragged, springing back, gliding or auto-scrolling.
  bool isMoving() const;

  // Reports SCROLLING whenever the content moves.
  void addEventListener(ScrollListener listener) { scrollListener_ = std::move(listener); }

  // ---- children (of the inner container) ----
  using Layout::addChild;
  void addChild(Node* child, int localZOrder, int tag) override;
  void addChild(Node* child, int localZOrder, const std::string& name) override;
  void removeChild(Node* child, bool cleanup = true) override;
  void removeAllChildrenWithCleanup(bool cleanup) override;
  const RefVector<Node>& getChildren() const { return inner_->getChildren(); }
  std::size_t getChildrenCount() const { return inner_->getChildrenCount(); }
  Node* getChildByTag(int tag) const { return inner_->getChildByTag(tag); }
  Node* getChildByName(const std::string& name) const { return inner_->getChildByName(name); }

  // ---- touches ----
  // A touch on the view itself (or one the game forwards) drags at once.
  bool onTouchBegan(const Vec2& worldPoint) override;
  void onTouchMoved(const Vec2& worldPoint) override;
  void onTouchEnded(const Vec2& worldPoint) override;
  void onTouchCancelled(const Vec2& worldPoint) override;
  // A touch on a child drags once it passes the threshold.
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
  bool scrollsHorizontally() const { return direction_ == Direction::HORIZONTAL || direction_ == Direction::BOTH; }
  bool scrollsVertically() const { return direction_ == Direction::VERTICAL || direction_ == Direction::BOTH; }
  // The offsets that keep the view inside the content.
  Vec2 minOffset() const;
  Vec2 maxOffset() const { return Vec2::ZERO; }
  Vec2 clampOffset(const Vec2& offset) const;
  Vec2 offsetForPercent(const Vec2& percent) const;
  void setOffset(const Vec2& offset);
  void scrollTo(const Vec2& offset, float time, bool attenuated);

  void dragBegin(const Vec2& point);
  void dragMove(const Vec2& point);
  void dragEnd();
  void startMotionTimer();
  void tick(float dt);

  RefPtr<Layout> inner_;
  Direction direction_ = Direction::VERTICAL;
  bool bounce_ = false;
  bool inertia_ = true;
  ScrollListener scrollListener_;

  // touch state
  DragGesture gesture_;     // a touch on a child, watched
  bool dragging_ = false;   // the content follows a finger
  Vec2 lastPoint_;
  Vec2 movedSinceTick_;     // drag movement since the last frame
  Vec2 velocity_;           // points per second, for inertia
  // motion after the finger
  OffsetTween tween_;       // auto-scroll and bounce back
  bool gliding_ = false;    // inertia
};

}  // namespace engine::ui

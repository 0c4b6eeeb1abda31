// Widget: the base of every UI widget — a node with a size, touch state
// (touchable, pressed, highlighted), an enabled switch that hides it from
// drawing and touches alike, a bright/dim look, one touch-event listener and
// a deep clone(). The pictures and texts a widget shows are its inner
// renderers: drawn with it but not children, so getChildren() lists only the
// widgets (and the engine nodes the game adds with addRenderer).
#pragma once

#include <functional>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/math/Color.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "engine/scene/DrawContext.h"
#include "engine/scene/Node.h"

namespace engine::ui {

class Widget : public Node {
 public:
  // The codes the touch-event listener receives.
  enum class TouchEventType { BEGAN = 0, MOVED = 1, ENDED = 2, CANCELED = 3 };
  // `sender` is the widget; `eventType` a TouchEventType value.
  using TouchEventListener = std::function<void(Ref* sender, int eventType)>;
  // The tint of a widget that is not bright.
  static constexpr Color3B kDimColor{128, 128, 128};

  static Widget* create();
  Widget();
  ~Widget() override;
  const char* getClassName() const override { return "Widget"; }

  // ---- size ----
  // The content size. Widgets that follow their picture or text stop doing
  // so once given an explicit size (see each type).
  void setSize(const Size& size) { setContentSize(size); }
  const Size& getSize() const { return getContentSize(); }
  void setContentSize(const Size& size) override;

  // ---- state ----
  // Whether a touch that lands on the widget goes to it ("touchable").
  void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
  bool isTouchEnabled() const { return touchEnabled_; }
  // A disabled widget is neither drawn nor touchable, with its subtree.
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  // Not bright: the dim look (buttons show their disabled picture).
  void setBright(bool bright);
  bool isBright() const { return bright_; }
  // A touch is down on the widget / it is down and over the widget.
  bool isPressed() const { return pressed_; }
  bool isHighlighted() const { return highlighted_; }

  // ---- touches ----
  // Replaces the listener; an empty function removes it.
  void addTouchEventListener(TouchEventListener listener) { listener_ = std::move(listener); }
  // A key standing in for a tap (the back key on a close button): the
  // listener hears began, then ended. False, and nothing heard, when a
  // player could not tap the widget now (hidden, disabled, untouchable).
  bool simulateTap();
  // The widget's scale when its current (or last) press began: the scale
  // press feedback returns it to.
  float getPressScaleX() const { return pressScaleX_; }
  float getPressScaleY() const { return pressScaleY_; }
  // Whether `worldPoint` lies on the widget's rectangle (edges included).
  bool hitTest(const Vec2& worldPoint) const;
  // World positions of the current (or last) touch.
  const Vec2& getTouchStartPos() const { return touchStartPos_; }
  const Vec2& getTouchMovePos() const { return touchMovePos_; }
  const Vec2& getTouchEndPos() const { return touchEndPos_; }

  // The touch protocol the widget layer drives (points in world space). A
  // game may forward a touch to a widget (a scroll view) by calling these.
  // Began presses the widget and reports BEGAN (false: already pressed by
  // another touch); Moved reports MOVED while pressed; Ended reports ENDED
  // when released over the widget, else CANCELED; Cancelled reports CANCELED.
  // While pressed, "over the widget" means over it at the scale it had when
  // the press began, so the press feedback's shrink cannot cancel a release;
  // a release where the finger was last seen over the widget counts too,
  // even when the widget has moved away from under it since.
  virtual bool onTouchBegan(const Vec2& worldPoint);
  virtual void onTouchMoved(const Vec2& worldPoint);
  virtual void onTouchEnded(const Vec2& worldPoint);
  virtual void onTouchCancelled(const Vec2& worldPoint);
  // Forgets a press without reporting anything (the layer left the scene).
  void resetPressState();

  // Scroll containers (scroll and page views) watch touches that begin on
  // their descendants: Began starts watching; Moved returns true once the
  // container takes the touch over (the finger moved far enough), after
  // which the widget layer sends it the rest of the touch.
  virtual bool isScrollContainer() const { return false; }
  virtual void interceptTouchBegan(const Vec2& worldPoint) { (void)worldPoint; }
  virtual bool interceptTouchMoved(const Vec2& worldPoint) {
    (void)worldPoint;
    return false;
  }
  virtual void interceptTouchEnded(const Vec2& worldPoint) { (void)worldPoint; }
  virtual void interceptTouchCancelled(const Vec2& worldPoint) { (void)worldPoint; }
  // Whether the widget clips its subtree to its rectangle (drawing and touches).
  virtual bool isClippingEnabled() const { return false; }

  // ---- engine nodes shown as part of the widget ----
  // Progress timers, armatures, sprites: ordinary children (they enter and
  // run actions) that are not widgets, so lookups and clones skip them.
  void addRenderer(Node* renderer, int zOrder) { addChild(renderer, zOrder); }
  void removeRenderer(Node* renderer, bool cleanup = true) { removeChild(renderer, cleanup); }

  // ---- cloning ----
  // A new widget of the same type with the same properties and clones of
  // the widget children. Not copied: the touch listener, the user object and
  // data, nodes added with addRenderer, running actions and schedules.
  // Returned autoreleased.
  Widget* clone() const;

  // ---- drawing ----
  void visit(DrawContext& context, const AffineTransform& parentToWorld) override;
  // Draws the inner renderers, in the order they were added.
  void draw(DrawContext& context, const AffineTransform& worldTransform) override;
  void updateDisplayedOpacity(std::uint8_t parentOpacity) override;
  void updateDisplayedColor(const Color3B& parentColor) override;

  // The widget and all its ancestors are visible, and every widget among
  // them is enabled.
  bool isShownInTree() const;

 protected:
  // An empty widget of this one's type, autoreleased.
  virtual Widget* createCloneInstance() const;
  // Copies the type's own properties from `source` (same type).
  virtual void copySpecialProperties(const Widget& source) { (void)source; }
  // Adds clones of `source`'s widget children.
  virtual void copyClonedChildren(const Widget& source);

  virtual void onSizeChanged() {}
  virtual void onPressStateChanged() {}
  virtual void onBrightChanged() {}

  // Sets the content size without marking it explicit (pictures and texts
  // sizing their widget).
  void setAdaptedSize(const Size& size);
  bool hasCustomSize() const { return customSize_; }
  void setCustomSize(bool custom) { customSize_ = custom; }

  // Inner renderers: drawn by draw() in widget space, not children.
  void addInnerRenderer(Node* renderer);
  void removeInnerRenderer(Node* renderer);
  // Puts `now` in `old`'s place in the draw order (appends when `old` is not
  // an inner renderer; removes `old` when `now` is null).
  void replaceInnerRenderer(Node* old, Node* now);
  // Pushes the widget's displayed colour (dimmed when not bright) and
  // opacity to the inner renderers; call after changing one's own colour.
  void refreshInnerRenderers();
  // The colour pushed to an inner renderer: the displayed colour, dimmed
  // when the widget is not bright (null: any renderer).
  virtual Color3B getRendererColor(const Node* renderer) const;

  void fireTouchEvent(TouchEventType type);

 private:
  friend class ActionManagerEx;
  void copyProperties(const Widget& source);
  void setHighlighted(bool highlighted);
  // hitTest with the widget at the scale it had when the press began.
  bool hitTestAsPressed(const Vec2& worldPoint) const;

  bool touchEnabled_ = false;
  bool enabled_ = true;
  bool bright_ = true;
  bool pressed_ = false;
  bool highlighted_ = false;
  bool customSize_ = false;
  bool actionRoot_ = false;  // the root of a tree whose file has actions
  TouchEventListener listener_;
  Vec2 touchStartPos_, touchMovePos_, touchEndPos_;
  float pressScaleX_ = 1.0f, pressScaleY_ = 1.0f;  // the widget's scale when the press began
  std::vector<RefPtr<Node>> innerRenderers_;
};

}  // namespace engine::ui

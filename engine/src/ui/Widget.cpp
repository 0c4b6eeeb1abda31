// Widget: touch state, enabled/bright, cloning, inner renderers and drawing.
#include "engine/ui/Widget.h"

#include <algorithm>

#include "engine/base/CreateFunc.h"
#include "engine/render/ScissorNode.h"
#include "engine/ui/ActionManagerEx.h"
#include "ui/WidgetStateDump.h"

namespace engine::ui {
namespace {

// Holds the state widgets share: size, enabled and bright flags, the press in progress and inner
// renderers, which are drawn with the widget but are not its children. A touch runs from
// onTouchBegan through moves to an end or cancel; pressed_ guards each step and fireTouchEvent
// passes it to the listener. Size changes run through setAdaptedSize to onSizeChanged, and
// opacity, colour and bright changes through refreshInnerRenderers. clone asks createCloneInstance
// for an instance, then copies common properties, special ones and children in that order.
std::uint8_t multiply(std::uint8_t a, std::uint8_t b) {
  // Adding 127 rounds to the nearest value: 150 * 100 gives 15127 / 255 = 59, where plain division
  // would give 58.
  return static_cast<std::uint8_t>((static_cast<unsigned>(a) * b + 127u) / 255u);
}

}  // namespace

Widget* Widget::create() { return createAutoreleased<Widget>(); }

Widget::Widget() {
  // Once per process, so the state dump shows widget fields.
  static const bool describerRegistered = (registerWidgetStateDump(), true);
  (void)describerRegistered;
  setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  // Fading or tinting a panel fades and tints what is on it.
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
}

Widget::~Widget() {
  if (actionRoot_) {
    if (ActionManagerEx* manager = ActionManagerEx::peekInstance()) manager->forgetRoot(this);
  }
}

// ---- size ----

void Widget::setContentSize(const Size& size) {
  // Marks the size as chosen by the caller; sizes derived from content go straight to
  // setAdaptedSize and leave the flag alone.
  customSize_ = true;
  setAdaptedSize(size);
}

void Widget::setAdaptedSize(const Size& size) {
  // Negative sides become 0, so (-5, 20) is stored as (0, 20). onSizeChanged follows even when the
  // size is the same.
  const Size clean(std::max(0.0f, size.width), std::max(0.0f, size.height));
  Node::setContentSize(clean);
  onSizeChanged();
}

// ---- state ----

void Widget::setBright(bool bright) {
  if (bright_ == bright) return;
  bright_ = bright;
  refreshInnerRenderers();
  onBrightChanged();
}

void Widget::setHighlighted(bool highlighted) {
  if (highlighted_ == highlighted) return;
  highlighted_ = highlighted;
  onPressStateChanged();
}

bool Widget::isShownInTree() const {
  for (const Node* node = this; node; node = node->getParent()) {
    if (!node->isVisible()) return false;
    if (const auto* widget = dynamic_cast<const Widget*>(node); widget && !widget->isEnabled()) return false;
  }
  return true;
}

// ---- touches ----

bool Widget::hitTest(const Vec2& worldPoint) const {
  const Vec2 local = convertToNodeSpace(worldPoint);
  return Rect(Vec2::ZERO, getContentSize()).containsPoint(local);
}

// Buttons shrink while held (the game's press feedback scales them): judged
// at that smaller size, a finger that pressed near the edge and never moved
// would be released "outside" and the press lost.
bool Widget::hitTestAsPressed(const Vec2& worldPoint) const {
  const float sx = getScaleX(), sy = getScaleY();
  // A zero scale can't be undone by division, so the plain test decides.
  if (sx == 0 || sy == 0 || pressScaleX_ == 0 || pressScaleY_ == 0) return hitTest(worldPoint);
  // The node-to-parent transform applies the scale to (local - anchor) first,
  // so undoing a scale change is a rescale about the anchor.
  const Vec2 anchor = getAnchorPointInPoints();
  const Vec2 local = convertToNodeSpace(worldPoint);
  // With width 100, anchor x 50 and a scale gone from 1 to 0.9, a finger pressed at x 2 now reads
  // -3.33; 50 - 53.33 * 0.9 / 1 brings it back to 2, inside.
  const Vec2 pressed(anchor.x + (local.x - anchor.x) * sx / pressScaleX_,
                     anchor.y + (local.y - anchor.y) * sy / pressScaleY_);
  return Rect(Vec2::ZERO, getContentSize()).containsPoint(pressed);
}

bool Widget::onTouchBegan(const Vec2& worldPoint) {
  if (pressed_) return false;
  pressed_ = true;
  // Taken before the highlight and the listener can change the scale, as hitTestAsPressed measures
  // against it.
  pressScaleX_ = getScaleX();
  pressScaleY_ = getScaleY();
  touchStartPos_ = touchMovePos_ = worldPoint;
  setHighlighted(true);
  fireTouchEvent(TouchEventType::BEGAN);
  return true;
}

void Widget::onTouchMoved(const Vec2& worldPoint) {
  if (!pressed_) return;
  touchMovePos_ = worldPoint;
  // Dragging off removes the highlight and coming back restores it, while MOVED is reported either
  // way.
  setHighlighted(hitTestAsPressed(worldPoint));
  fireTouchEvent(TouchEventType::MOVED);
}

void Widget::onTouchEnded(const Vec2& worldPoint) {
  if (!pressed_) return;
  pressed_ = false;
  touchEndPos_ = worldPoint;
  // Over the widget now, or lifted where the finger was last seen over it:
  // a widget that moved away from a still finger (a dialog bouncing in) does
  // not take the press back.
  const bool inside = (worldPoint == touchMovePos_ && highlighted_) || hitTestAsPressed(worldPoint);
  // Comes after the inside test, which reads highlighted_ and the current scale.
  setHighlighted(false);
  fireTouchEvent(inside ? TouchEventType::ENDED : TouchEventType::CANCELED);
}

void Widget::onTouchCancelled(const Vec2& worldPoint) {
  if (!pressed_) return;
  pressed_ = false;
  touchEndPos_ = worldPoint;
  setHighlighted(false);
  fireTouchEvent(TouchEventType::CANCELED);
}

void Widget::resetPressState() {
  // Ends the press without a touch event, unlike onTouchCancelled; UILayer uses it when the screen
  // goes.
  pressed_ = false;
  setHighlighted(false);
}

bool Widget::simulateTap() {
  for (const Node* n = this; n; n = n->getParent())
    if (!n->isVisible()) return false;
  if (!enabled_ || !touchEnabled_) return false;
  // The pair goes straight to the listener; pressed_ and the highlight stay untouched. The
  // reference keeps the widget alive if the first event removes it.
  RefPtr<Widget> keep(this);
  pressScaleX_ = getScaleX();
  pressScaleY_ = getScaleY();
  fireTouchEvent(TouchEventType::BEGAN);
  fireTouchEvent(TouchEventType::ENDED);
  return true;
}

void Widget::fireTouchEvent(TouchEventType type) {
  if (!listener_) return;
  // The listener may remove this widget or replace the listener itself.
  RefPtr<Widget> keep(this);
  // Calls a copy, because assigning listener_ during the call would destroy the function being
  // run.
  TouchEventListener listener = listener_;
  listener(this, static_cast<int>(type));
}

// ---- cloning ----

Widget* Widget::createCloneInstance() const { return Widget::create(); }

Widget* Widget::clone() const {
  Widget* copy = createCloneInstance();
  if (!copy) return nullptr;
  // Common properties come first: renderers that the special step adds or refreshes take their
  // tint from the bright flag and colour set here.
  copy->copyProperties(*this);
  copy->copySpecialProperties(*this);
  copy->copyClonedChildren(*this);
  return copy;
}

void Widget::copyProperties(const Widget& source) {
  setName(source.getName());
  setTag(source.getTag());
  setLocalZOrder(source.getLocalZOrder());
  setAnchorPoint(source.getAnchorPoint());
  ignoreAnchorPointForPosition(source.isIgnoreAnchorPointForPosition());
  setPosition(source.getPosition());
  setScale(source.getScaleX(), source.getScaleY());
  setRotationSkewX(source.getRotationSkewX());
  setRotationSkewY(source.getRotationSkewY());
  setVisible(source.isVisible());
  setCascadeOpacityEnabled(source.isCascadeOpacityEnabled());
  setCascadeColorEnabled(source.isCascadeColorEnabled());
  setOpacity(source.getOpacity());
  setColor(source.getColor());
  touchEnabled_ = source.touchEnabled_;
  enabled_ = source.enabled_;
  bright_ = source.bright_;
  customSize_ = source.customSize_;
  // Calls Node's version, as the widget's own would set customSize_ and undo the flag just copied.
  Node::setContentSize(source.getContentSize());
}

void Widget::copyClonedChildren(const Widget& source) {
  for (const Node* child : source.Node::getChildren()) {
    if (const auto* widget = dynamic_cast<const Widget*>(child)) {
      if (Widget* copy = widget->clone()) addChild(copy);
    }
  }
}

// ---- inner renderers ----

void Widget::addInnerRenderer(Node* renderer) {
  if (!renderer) return;
  innerRenderers_.emplace_back(renderer);
  // The renderer isn't a child, so Node's cascade doesn't reach it; the displayed values are
  // pushed by hand.
  renderer->updateDisplayedOpacity(getDisplayedOpacity());
  renderer->updateDisplayedColor(getRendererColor(renderer));
}

void Widget::removeInnerRenderer(Node* renderer) {
  innerRenderers_.erase(std::remove(innerRenderers_.begin(), innerRenderers_.end(), RefPtr<Node>(renderer)),
                        innerRenderers_.end());
}

void Widget::replaceInnerRenderer(Node* old, Node* now) {
  if (old == now) return;
  auto at = std::find(innerRenderers_.begin(), innerRenderers_.end(), RefPtr<Node>(old));
  if (!now) {
    if (at != innerRenderers_.end()) innerRenderers_.erase(at);
    return;
  }
  // Without an old entry the new renderer goes to the end; otherwise it takes the old one's slot
  // and keeps the drawing order.
  if (at == innerRenderers_.end()) {
    addInnerRenderer(now);
    return;
  }
  *at = now;
  now->updateDisplayedOpacity(getDisplayedOpacity());
  now->updateDisplayedColor(getRendererColor(now));
}

Color3B Widget::getRendererColor(const Node* renderer) const {
  (void)renderer;
  const Color3B& c = getDisplayedColor();
  if (bright_) return c;
  return {multiply(c.r, kDimColor.r), multiply(c.g, kDimColor.g), multiply(c.b, kDimColor.b)};
}

void Widget::refreshInnerRenderers() {
  for (const RefPtr<Node>& renderer : innerRenderers_) {
    renderer->updateDisplayedOpacity(getDisplayedOpacity());
    renderer->updateDisplayedColor(getRendererColor(renderer.get()));
  }
}

void Widget::updateDisplayedOpacity(std::uint8_t parentOpacity) {
  Node::updateDisplayedOpacity(parentOpacity);
  refreshInnerRenderers();
}

void Widget::updateDisplayedColor(const Color3B& parentColor) {
  Node::updateDisplayedColor(parentColor);
  refreshInnerRenderers();
}

// ---- drawing ----

void Widget::visit(DrawContext& context, const AffineTransform& parentToWorld) {
  // A disabled widget isn't drawn at all, nor are its children; the dimmed look comes from the
  // bright flag instead.
  if (!enabled_ || !isVisible()) return;
  if (!isClippingEnabled()) {
    Node::visit(context, parentToWorld);
    return;
  }
  visitClipped(*this, context, parentToWorld);
}

void Widget::draw(DrawContext& context, const AffineTransform& worldTransform) {
  // Renderers get the widget's world transform, so their positions are in its local space.
  for (const RefPtr<Node>& renderer : innerRenderers_) renderer->visit(context, worldTransform);
}

}  // namespace engine::ui

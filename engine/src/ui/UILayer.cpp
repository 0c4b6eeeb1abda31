// UILayer: widget roots, the touch target search and the routing of one
// touch between its widget and the scroll containers around it.
#include "engine/ui/UILayer.h"

#include "engine/base/CreateFunc.h"
#include "engine/input/Touch.h"
#include "engine/ui/UIHelper.h"

namespace engine::ui {
namespace {

// Reverse draw order: children at z >= 0 from the top down, the node itself,
// then the children drawn beneath it.
Widget* searchTarget(Node* node, const Vec2& point) {
  // A hidden node takes its whole subtree out of the search. A visible node that is no widget
  // can't be hit itself, but its children are still tried.
  if (!node->isVisible()) return nullptr;
  auto* widget = dynamic_cast<Widget*>(node);
  if (widget && !widget->isEnabled()) return nullptr;
  // Nothing outside a clipping widget's rectangle can be seen, nor touched.
  if (widget && widget->isClippingEnabled() && !widget->hitTest(point)) return nullptr;
  const std::vector<Node*>& children = node->getChildren().data();
  std::size_t i = children.size();
  // Relies on the list being sorted by z. With children at z -1, 0 and 2 the order tried is 2, 0,
  // the node itself, then -1.
  for (; i > 0 && children[i - 1]->getLocalZOrder() >= 0; --i) {
    if (Widget* hit = searchTarget(children[i - 1], point)) return hit;
  }
  // A widget with touches off lets the point through to whatever lies beneath it, though the
  // children above it have been tried already.
  if (widget && widget->isTouchEnabled() && widget->hitTest(point)) return widget;
  for (; i > 0; --i) {
    if (Widget* hit = searchTarget(children[i - 1], point)) return hit;
  }
  return nullptr;
}

// A node counts as its own descendant, and a node cut off from the ancestor's tree gives false.
bool isDescendant(const Node* node, const Node* ancestor) {
  for (const Node* n = node; n; n = n->getParent()) {
    if (n == ancestor) return true;
  }
  return false;
}

}  // namespace

UILayer* UILayer::create() { return createAutoreleased<UILayer>(); }

UILayer::UILayer() {
  setTouchMode(TouchMode::OneByOne);
  setSwallowsTouches(true);
  setTouchEnabled(true);
}

// ---- widget roots ----

void UILayer::addWidget(Widget* widget) { addChild(widget); }

void UILayer::removeWidget(Widget* widget) { removeChild(widget, true); }

Widget* UILayer::getWidgetByName(const std::string& name) const {
  for (Node* child : getChildren()) {
    // The cast gives null for children that are no widgets, and the search answers null for a null
    // root.
    if (Widget* found = UIHelper::seekWidgetByName(dynamic_cast<Widget*>(child), name)) return found;
  }
  return nullptr;
}

Widget* UILayer::getWidgetByTag(int tag) const {
  for (Node* child : getChildren()) {
    if (Widget* found = UIHelper::seekWidgetByTag(dynamic_cast<Widget*>(child), tag)) return found;
  }
  return nullptr;
}

void UILayer::clear() {
  // Iterates over a copy, because removeChild changes the layer's own list. Children that are not
  // widgets stay.
  const RefVector<Node> children = getChildren();
  for (Node* child : children) {
    if (dynamic_cast<Widget*>(child)) removeChild(child, true);
  }
}

void UILayer::onExit() {
  // Touches in progress end here without reports: the screen is going.
  std::map<int, std::shared_ptr<Tracked>> tracked;
  // Empties the map first, so a touch callback set off from the loop finds no entry and does
  // nothing.
  tracked.swap(tracked_);
  for (auto& [id, entry] : tracked) {
    entry->target->resetPressState();
    // A container that took the touch is no longer in the containers list, which onTouchMoved
    // emptied at that moment, so it is told separately.
    Widget* taker = entry->takenBy.get();
    for (const RefPtr<Widget>& container : entry->containers) container->interceptTouchCancelled(Vec2::ZERO);
    if (taker) taker->interceptTouchCancelled(Vec2::ZERO);
  }
  Layer::onExit();
}

// ---- finding the target ----

bool UILayer::isShownOnScreen() const {
  for (const Node* node = this; node; node = node->getParent()) {
    if (!node->isVisible()) return false;
  }
  return true;
}

Widget* UILayer::findTouchTarget(const Vec2& worldPoint) const {
  const std::vector<Node*>& children = getChildren().data();
  for (std::size_t i = children.size(); i > 0; --i) {
    if (Widget* hit = searchTarget(children[i - 1], worldPoint)) return hit;
  }
  return nullptr;
}

bool UILayer::stillReachable(const Widget* widget) const {
  // The loop below stops at this layer, so the visibility of the layer and its ancestors is
  // checked here.
  if (!isShownOnScreen()) return false;
  for (const Node* node = widget; node; node = node->getParent()) {
    if (node == this) return true;
    if (!node->isVisible()) return false;
    if (const auto* w = dynamic_cast<const Widget*>(node); w && !w->isEnabled()) return false;
  }
  return false;  // no longer in this layer
}

// ---- routing ----

bool UILayer::onTouchBegan(Touch* touch) {
  RefPtr<UILayer> keep(this);  // a listener may remove this layer
  if (!isTouchEnabled() || !isShownOnScreen()) return false;
  const Vec2 point = touch->getLocation();
  Widget* hit = findTouchTarget(point);
  if (!hit) return false;

  auto entry = std::make_shared<Tracked>();
  entry->target = hit;
  // Climbs from the parent, so the containers are stored innermost first; onTouchMoved asks them
  // in that order and the inner one can take the touch before the outer.
  for (Node* node = hit->getParent(); node && node != this; node = node->getParent()) {
    if (auto* widget = dynamic_cast<Widget*>(node); widget && widget->isScrollContainer()) {
      entry->containers.emplace_back(widget);
    }
  }
  if (hit->isPressed()) {
    // A second finger takes the widget from the first; a press this layer
    // no longer tracks (its touches were switched off meanwhile) is dropped.
    bool tracked = false;
    for (auto& [id, other] : tracked_) {
      if (other->target == hit && !other->targetDone) other->targetDone = tracked = true;
    }
    // Either call clears the pressed state, without which onTouchBegan would refuse the new press.
    // Only the cancel reports CANCELED to the listener.
    if (tracked) hit->onTouchCancelled(point);
    else hit->resetPressState();
  }
  if (!hit->onTouchBegan(point)) return false;
  if (!isRunning()) {
    hit->resetPressState();  // the listener closed this screen
    // The touch is claimed but not tracked, so its later moves and its end find no entry and are
    // ignored.
    return true;
  }
  for (const RefPtr<Widget>& container : entry->containers) container->interceptTouchBegan(point);
  tracked_[touch->getId()] = entry;
  return true;
}

void UILayer::dropLeftContainers(Tracked& tracked, const Vec2& point) {
  auto& list = tracked.containers;
  for (auto it = list.begin(); it != list.end();) {
    if (isDescendant(tracked.target.get(), it->get())) {
      ++it;
      continue;
    }
    // Keeps the container alive past the erase, which may drop the last reference to it.
    RefPtr<Widget> container = *it;
    it = list.erase(it);
    container->interceptTouchCancelled(point);
  }
}

void UILayer::onTouchMoved(Touch* touch) {
  RefPtr<UILayer> keep(this);
  auto found = tracked_.find(touch->getId());
  if (found == tracked_.end()) return;
  std::shared_ptr<Tracked> entry = found->second;  // survives a nested cancel
  const Vec2 point = touch->getLocation();

  if (entry->takenBy) {
    entry->takenBy->interceptTouchMoved(point);
    return;
  }
  dropLeftContainers(*entry, point);
  for (std::size_t i = 0; i < entry->containers.size(); ++i) {
    // Copied, since the call may lead back into this layer and change the list.
    RefPtr<Widget> container = entry->containers[i];
    if (!container->interceptTouchMoved(point)) continue;
    // The container scrolls from here on; the others stop watching and the
    // widget under the finger loses the touch.
    entry->takenBy = container;
    std::vector<RefPtr<Widget>> others;
    // Emptied before the others are told, so that finish, or a nested call, doesn't report to them
    // a second time.
    others.swap(entry->containers);
    for (const RefPtr<Widget>& other : others) {
      if (other != container) other->interceptTouchCancelled(point);
    }
    if (!entry->targetDone) {
      // Set before the call, so a listener that leads back here can't cause a second cancel.
      entry->targetDone = true;
      entry->target->onTouchCancelled(point);
    }
    return;
  }
  if (entry->targetDone) return;
  if (!stillReachable(entry->target.get())) {
    entry->targetDone = true;
    entry->target->onTouchCancelled(point);
    return;
  }
  entry->target->onTouchMoved(point);
}

void UILayer::finish(int touchId, const Vec2& point, bool cancelled) {
  RefPtr<UILayer> keep(this);
  auto found = tracked_.find(touchId);
  if (found == tracked_.end()) return;
  std::shared_ptr<Tracked> entry = found->second;
  // Erased before anything is reported, so a nested call for the same touch finds nothing; entry
  // keeps the data alive.
  tracked_.erase(found);

  if (entry->takenBy) {
    if (cancelled) entry->takenBy->interceptTouchCancelled(point);
    else entry->takenBy->interceptTouchEnded(point);
    return;
  }
  dropLeftContainers(*entry, point);
  for (const RefPtr<Widget>& container : entry->containers) {
    if (cancelled) container->interceptTouchCancelled(point);
    else container->interceptTouchEnded(point);
  }
  if (entry->targetDone) return;
  // A widget hidden, disabled or removed during the press gets a cancel even when the finger lifts
  // over it, so ENDED isn't reported.
  if (cancelled || !stillReachable(entry->target.get())) entry->target->onTouchCancelled(point);
  else entry->target->onTouchEnded(point);
}

void UILayer::onTouchEnded(Touch* touch) { finish(touch->getId(), touch->getLocation(), false); }

void UILayer::onTouchCancelled(Touch* touch) { finish(touch->getId(), touch->getLocation(), true); }

}  // namespace engine::ui

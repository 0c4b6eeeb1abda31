// Node: the scene tree, transforms, cascading opacity and colour, life cycle,
// and the node's share of the scheduler and the action manager.
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/base/CreateFunc.h"
#include "engine/base/Log.h"
#include "engine/scene/DrawContext.h"
#include "engine/scheduler/Scheduler.h"

namespace engine {

namespace {

// Exact for multiples of 90 degrees, so a node turned by a right angle keeps
// integral bounding boxes.
void sinCosDegrees(float degrees, float& s, float& c) {
  // Whole quarter turns divide exactly, so the equality test below picks them out; 45 degrees
  // gives 0.5 and goes on to the library sine and cosine.
  const float quarter = degrees / 90.0f;
  // The upper bound keeps the cast to int in range. An infinite angle fails it and a NaN fails the
  // equality, so both fall through to the general path.
  if (quarter == std::floor(quarter) && std::fabs(quarter) < 1e6f) {
    static constexpr float kSin[4] = {0, 1, 0, -1};
    static constexpr float kCos[4] = {1, 0, -1, 0};
    // In C++ the remainder keeps the sign of the left operand, so 4 is added before the second
    // modulo. For -90 degrees quarter is -1, -1 % 4 is -1, the index becomes 3, and s = -1, c = 0.
    const int index = ((static_cast<int>(quarter) % 4) + 4) % 4;
    s = kSin[index];
    c = kCos[index];
    return;
  }
  const float radians = degreesToRadians(degrees);
  s = std::sin(radians);
  c = std::cos(radians);
}

std::uint8_t multiplyChannel(std::uint8_t own, std::uint8_t parent) {
  // Adding 127 before the division rounds to nearest instead of down. A parent of 255 leaves the
  // value as it is, 0 gives 0, and 128 with 128 gives (16384 + 127) / 255 = 64. The product is
  // computed as int, so it does not overflow the byte type.
  return static_cast<std::uint8_t>((own * parent + 127) / 255);
}

Color3B multiplyColor(const Color3B& own, const Color3B& parent) {
  return {multiplyChannel(own.r, parent.r), multiplyChannel(own.g, parent.g), multiplyChannel(own.b, parent.b)};
}

// The child list is kept sorted by this order at insertion and on reorder. Ties in z fall back to
// arrival, so siblings with the same z draw in the order they were added.
bool drawsBefore(const Node* a, const Node* b) {
  return a->getLocalZOrder() != b->getLocalZOrder() ? a->getLocalZOrder() < b->getLocalZOrder()
                                                    : a->getOrderOfArrival() < b->getOrderOfArrival();
}

}  // namespace

Node* Node::create() { return createAutoreleased<Node>(); }

// The destructor calls both objects, so whichever scheduler and action manager a node ends up with
// must outlive it.
Node::Node() : scheduler_(&defaultScheduler()), actionManager_(&defaultActionManager()) {}

// Actions and schedules are registered under this address and must go before it becomes invalid.
// Children may live on through references held elsewhere, so their back pointers are cleared
// before the list lets go of them. No exit callbacks run here.
Node::~Node() {
  actionManager_->removeAllActionsFromTarget(this);
  scheduler_->unscheduleAllForTarget(this);
  for (Node* child : children_) child->parent_ = nullptr;
  children_.clear();
}

std::string Node::getDescription() const {
  // Holds just the numeric part, which snprintf cuts off if it is too long. The name is joined
  // outside the buffer, so its length does not matter.
  char numbers[160];
  std::snprintf(numbers, sizeof numbers, " z=%d pos=(%g, %g) visible=%d opacity=%u", localZOrder_,
                static_cast<double>(position_.x), static_cast<double>(position_.y), visible_ ? 1 : 0,
                static_cast<unsigned>(displayedOpacity_));
  return std::string(getClassName()) + " tag=" + std::to_string(tag_) + " name=\"" + name_ + "\"" + numbers;
}

// ---- the tree ----

void Node::addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0); }

// A null child is passed on as it is, so insertChild remains the single place that rejects it.
void Node::addChild(Node* child, int localZOrder) { addChild(child, localZOrder, child ? child->tag_ : INVALID_TAG); }

void Node::addChild(Node* child, int localZOrder, int tag) {
  // Written before the insertion, because inserting into a running parent calls onEnter, which
  // should already see the new tag.
  if (child) child->tag_ = tag;
  insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
  if (child) child->name_ = name;
  insertChild(child, localZOrder);
}

// The one way into the child list for the addChild overloads. It checks the child, places it in
// draw order, links it, works out its inherited opacity and colour, and lets it enter last, so
// that onEnter sees a finished tree.
void Node::insertChild(Node* child, int localZOrder) {
  WF_ASSERT(child != nullptr, "addChild: child must not be null");
  if (!child) return;
  WF_ASSERT(child->parent_ == nullptr, "addChild: child already has a parent");
  if (child->parent_) return;
  // The walk starts at this node itself, so adding a node to itself is refused as well as adding
  // one of its ancestors. A cycle would make the parent walks and the recursive visits endless.
  for (const Node* ancestor = this; ancestor; ancestor = ancestor->parent_) {
    WF_ASSERT(ancestor != child, "addChild: a node cannot be its own descendant");
    if (ancestor == child) return;
  }
  // Both sort keys have to be set before the search below compares the child with its siblings.
  child->localZOrder_ = localZOrder;
  child->orderOfArrival_ = nextArrival_++;
  const auto& list = children_.data();
  // Finds the first sibling that draws after the child. With siblings at z 0, 0 and 1, a new child
  // at z 0 goes to index 2, behind its equals.
  const auto at = std::upper_bound(list.begin(), list.end(), child, drawsBefore);
  children_.insert(static_cast<std::size_t>(at - list.begin()), child);
  child->parent_ = this;
  child->updateCascadeOpacity();
  child->updateCascadeColor();
  if (running_) {
    child->onEnter();
    // onEnter may have removed the child or moved it elsewhere, so its state is tested again.
    // While this node is still in transition the call is left to onEnterTransitionDidFinish, which
    // passes it on to the children.
    if (transitionFinished_ && child->parent_ == this && child->running_) child->onEnterTransitionDidFinish();
  }
}

void Node::detachChild(Node* child, bool cleanup) {
  // The list may hold the last reference, and erasing would then destroy the child before its exit
  // callbacks run.
  RefPtr<Node> keep(child);
  children_.erase(child);
  if (child->running_) {
    // The child has left the list, but parent_ is still set during these callbacks, so it can
    // still reach its old parent from them.
    child->onExitTransitionDidStart();
    child->onExit();
  }
  if (cleanup) child->cleanup();
  child->parent_ = nullptr;
  // With no parent the inherited factor is 255, or white for colour, so the displayed values
  // return to the node's own.
  child->updateCascadeOpacity();
  child->updateCascadeColor();
}

void Node::removeChild(Node* child, bool cleanup) {
  // The contains test matters during removal: a leaving child still has parent_ set while its
  // callbacks run, and a second removal from there must end here.
  if (!child || child->parent_ != this || !children_.contains(child)) return;
  detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
  WF_ASSERT(tag != INVALID_TAG, "removeChildByTag: invalid tag");
  if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
  if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
  // Empty the list first, so callbacks of the leaving children see it empty.
  RefVector<Node> leaving;
  // The local list now holds the references that keep the children alive through the loop. A child
  // added by one of the callbacks lands in the emptied children_ and stays.
  leaving.swap(children_);
  for (Node* child : leaving) {
    if (child->running_) {
      child->onExitTransitionDidStart();
      child->onExit();
    }
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    child->updateCascadeOpacity();
    child->updateCascadeColor();
  }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
  if (parent_) parent_->removeChild(this, cleanup);
}

// Looks at direct children only and returns the first match in draw order, so with duplicate tags
// the one drawn furthest back wins.
Node* Node::getChildByTag(int tag) const {
  for (Node* child : children_) {
    if (child->tag_ == tag) return child;
  }
  return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
  for (Node* child : children_) {
    if (child->name_ == name) return child;
  }
  return nullptr;
}

// Moves the child within the list without any exit or enter callbacks. It gets a new arrival
// number, so it ends up behind siblings that already have the same z.
void Node::reorderChild(Node* child, int localZOrder) {
  WF_ASSERT(child != nullptr && child->parent_ == this, "reorderChild: not a child of this node");
  if (!child || child->parent_ != this) return;
  // Erasing may drop the last reference, and the child is still needed for the insertion.
  RefPtr<Node> keep(child);
  children_.erase(child);
  child->localZOrder_ = localZOrder;
  child->orderOfArrival_ = nextArrival_++;
  const auto& list = children_.data();
  const auto at = std::upper_bound(list.begin(), list.end(), child, drawsBefore);
  children_.insert(static_cast<std::size_t>(at - list.begin()), child);
}

void Node::setLocalZOrder(int localZOrder) {
  // Without this early return, setting the same z again would renew the arrival number and move
  // the node in front of its equals.
  if (localZOrder == localZOrder_) return;
  if (parent_) {
    parent_->reorderChild(this, localZOrder);
  } else {
    localZOrder_ = localZOrder;
  }
}

// ---- geometry ----

void Node::setPosition(const Vec2& position) {
  position_ = position;
  markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
  anchorPoint_ = anchor;
  markTransformDirty();
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
  ignoreAnchorPoint_ = ignore;
  markTransformDirty();
}

void Node::setContentSize(const Size& size) {
  contentSize_ = size;
  markTransformDirty();
}

void Node::onVisibleSizeChanged(const Size& from, const Size& to) {
  // A node follows the change only if it was as large as the old visible size. Going from 480x320
  // to 960x640, a full-size layer is resized and a 100x50 button is not, but its children are
  // still asked.
  if (contentSize_.fuzzyEquals(from, 0.01f)) setContentSize(to);
  // A copy: a screen placing itself again may add or remove children.
  const auto children = children_;
  for (Node* child : children) child->onVisibleSizeChanged(from, to);
}

void Node::setScale(float scaleX, float scaleY) {
  scaleX_ = scaleX;
  scaleY_ = scaleY;
  markTransformDirty();
}

void Node::setRotation(float degrees) {
  // Equal angles on both axes give a plain rotation; the two setters below let them differ, which
  // skews the node.
  rotationX_ = rotationY_ = degrees;
  markTransformDirty();
}

void Node::setRotationSkewX(float degrees) {
  rotationX_ = degrees;
  markTransformDirty();
}

void Node::setRotationSkewY(float degrees) {
  rotationY_ = degrees;
  markTransformDirty();
}

// Covers the node's own content rectangle; children that reach beyond it are not counted.
Rect Node::getBoundingBox() const {
  return getNodeToParentTransform().applyToRect(Rect(Vec2::ZERO, contentSize_));
}

Rect Node::getWorldBoundingBox() const {
  return getNodeToWorldTransform().applyToRect(Rect(Vec2::ZERO, contentSize_));
}

// ---- opacity and colour ----

void Node::setOpacity(std::uint8_t opacity) {
  // The requested value is kept apart from the displayed one, so a later change of the parent can
  // be applied to it afresh without losing precision.
  realOpacity_ = opacity;
  updateCascadeOpacity();
}

void Node::updateCascadeOpacity() {
  const bool inherit = parent_ && parent_->cascadeOpacity_;
  updateDisplayedOpacity(inherit ? parent_->displayedOpacity_ : 255);
}

// The recursion goes down until a node that does not cascade. Such a node still takes its parent's
// factor, but its children keep the values they have.
void Node::updateDisplayedOpacity(std::uint8_t parentOpacity) {
  displayedOpacity_ = multiplyChannel(realOpacity_, parentOpacity);
  if (cascadeOpacity_) {
    for (Node* child : children_) child->updateDisplayedOpacity(displayedOpacity_);
  }
}

void Node::setCascadeOpacityEnabled(bool enabled) {
  if (cascadeOpacity_ == enabled) return;
  cascadeOpacity_ = enabled;
  // The node's own displayed value does not change. Passing 255 takes its share out of the
  // children again, and the call spreads further down by itself.
  for (Node* child : children_) child->updateDisplayedOpacity(enabled ? displayedOpacity_ : 255);
}

void Node::setColor(const Color3B& color) {
  realColor_ = color;
  updateCascadeColor();
}

void Node::updateCascadeColor() {
  const bool inherit = parent_ && parent_->cascadeColor_;
  updateDisplayedColor(inherit ? parent_->displayedColor_ : Color3B::WHITE);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
  displayedColor_ = multiplyColor(realColor_, parentColor);
  if (cascadeColor_) {
    for (Node* child : children_) child->updateDisplayedColor(displayedColor_);
  }
}

void Node::setCascadeColorEnabled(bool enabled) {
  if (cascadeColor_ == enabled) return;
  cascadeColor_ = enabled;
  for (Node* child : children_) child->updateDisplayedColor(enabled ? displayedColor_ : Color3B::WHITE);
}

// ---- transforms ----

void Node::updateTransform() const {
  // parent = T(position [+ anchor when ignored]) * R * S * T(-anchor)
  float sinX, cosX, sinY, cosY;
  sinCosDegrees(rotationX_, sinX, cosX);
  sinCosDegrees(rotationY_, sinY, cosY);
  // rotationSkewX turns the node's x axis, rotationSkewY its y axis.
  const float a = cosX * scaleX_, b = -sinX * scaleX_;
  // The x axis lands on (a, b) and the y axis on (c, d). At 90 degrees and scale 1 that is a = 0,
  // b = -1, c = 1, d = 0, so (1, 0) goes to (0, -1).
  const float c = sinY * scaleY_, d = cosY * scaleY_;
  const Vec2 anchor = getAnchorPointInPoints();
  // The translation is chosen so that the anchor lands exactly on position_. With the anchor at
  // (50, 25), position (200, 100) and no rotation or scale, tx is 150 and ty is 75.
  float tx = position_.x - (a * anchor.x + c * anchor.y);
  float ty = position_.y - (b * anchor.x + d * anchor.y);
  // Adds the untransformed anchor back, so in the same example tx is 200 and the node's origin
  // sits at its position. Rotation and scale still pivot on the anchor.
  if (ignoreAnchorPoint_) {
    tx += anchor.x;
    ty += anchor.y;
  }
  transform_ = AffineTransform(a, b, c, d, tx, ty);
  transformDirty_ = false;
}

AffineTransform Node::getNodeToWorldTransform() const {
  AffineTransform t = getNodeToParentTransform();
  // The nearest parent is applied first and the root last. Concatenation is not commutative, so
  // the order of the walk matters.
  for (const Node* p = parent_; p; p = p->parent_) t = t.concat(p->getNodeToParentTransform());
  return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
  return getWorldToNodeTransform().applyToPoint(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
  return getNodeToWorldTransform().applyToPoint(nodePoint);
}

// Counts the result from the anchor instead of the node's origin: with the anchor at (50, 25), the
// node point (60, 25) becomes (10, 0). convertToWorldSpaceAR adds the anchor back before it
// converts.
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
  return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
  return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

// ---- life cycle ----

void Node::onEnter() {
  transitionFinished_ = false;
  // Set before the children enter, so a child added by one of their callbacks enters through
  // insertChild. The running_ test in the loop then keeps a re-added sibling from entering twice.
  running_ = true;
  resume();
  // A snapshot: an entering child may add or remove its siblings.
  const RefVector<Node> children(children_);
  for (Node* child : children) {
    if (child->parent_ == this && !child->running_) child->onEnter();
  }
}

void Node::onEnterTransitionDidFinish() {
  transitionFinished_ = true;
  const RefVector<Node> children(children_);
  for (Node* child : children) {
    // A child that was removed or stopped running in the meantime is passed over; it gets this
    // call when it next enters.
    if (child->parent_ == this && child->running_) child->onEnterTransitionDidFinish();
  }
}

void Node::onExitTransitionDidStart() {
  transitionFinished_ = false;
  const RefVector<Node> children(children_);
  for (Node* child : children) {
    if (child->parent_ == this && child->running_) child->onExitTransitionDidStart();
  }
}

void Node::onExit() {
  // Children leave before their parent, the reverse of onEnter, so the parent is still running
  // while their onExit is called.
  const RefVector<Node> children(children_);
  for (Node* child : children) {
    if (child->parent_ == this && child->running_) child->onExit();
  }
  // Pausing leaves schedules and actions registered, so a node removed without cleanup carries on
  // with them when it enters again.
  pause();
  running_ = false;
  transitionFinished_ = false;
}

// Drops actions and schedules for the whole subtree, whether it is running or not. The tree itself
// stays as it is.
void Node::cleanup() {
  stopAllActions();
  unscheduleAllCallbacks();
  const RefVector<Node> children(children_);
  for (Node* child : children) child->cleanup();
}

// ---- schedules ----

void Node::setScheduler(Scheduler& scheduler) {
  if (&scheduler == scheduler_) return;
  // Schedules are not carried over to the new scheduler; whoever switches has to schedule them
  // again.
  scheduler_->unscheduleAllForTarget(this);
  scheduler_ = &scheduler;
}

void Node::scheduleUpdateWithPriority(int priority) {
  // The callback holds a bare this, which is why the destructor unschedules. Calling again
  // replaces the earlier update, including its priority.
  scheduler_->scheduleUpdate(this, priority, paused_, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() { scheduler_->unscheduleUpdate(this); }

bool Node::isUpdateScheduled() const { return scheduler_->isUpdateScheduled(this); }

// Empty, so scheduling updates has an effect only for classes that override it.
void Node::update(float) {}

void Node::schedule(ScheduleCallback callback, const std::string& key) {
  // An interval of 0 means one call per frame. Scheduling under a key already in use replaces the
  // earlier timer.
  scheduler_->schedule(std::move(callback), this, 0.0f, Scheduler::kRepeatForever, 0.0f, paused_, key);
}

void Node::schedule(ScheduleCallback callback, float interval, const std::string& key) {
  scheduler_->schedule(std::move(callback), this, interval, Scheduler::kRepeatForever, 0.0f, paused_, key);
}

// repeat counts the calls after the first one, so a repeat of 2 gives three calls.
void Node::schedule(ScheduleCallback callback, float interval, unsigned repeat, float delay, const std::string& key) {
  scheduler_->schedule(std::move(callback), this, interval, repeat, delay, paused_, key);
}

void Node::scheduleOnce(ScheduleCallback callback, float delay, const std::string& key) {
  scheduler_->scheduleOnce(std::move(callback), this, delay, paused_, key);
}

void Node::unschedule(const std::string& key) { scheduler_->unschedule(key, this); }

bool Node::isScheduled(const std::string& key) const { return scheduler_->isScheduled(key, this); }

void Node::unscheduleAllCallbacks() { scheduler_->unscheduleAllForTarget(this); }

// ---- actions ----

void Node::setActionManager(ActionManager& manager) {
  if (&manager == actionManager_) return;
  actionManager_->removeAllActionsFromTarget(this);
  actionManager_ = &manager;
}

Action* Node::runAction(Action* action) {
  WF_ASSERT(action != nullptr, "runAction: action must not be null");
  if (!action) return nullptr;
  actionManager_->addAction(action, this, paused_);
  return action;
}

void Node::stopAction(Action* action) {
  // The node is not passed on, unlike in the calls by tag, so this does not check that the action
  // runs on this node.
  if (action) actionManager_->removeAction(action);
}

void Node::stopActionByTag(int tag) { actionManager_->removeActionByTag(tag, this); }

void Node::stopAllActionsByTag(int tag) { actionManager_->removeAllActionsByTag(tag, this); }

void Node::stopAllActions() { actionManager_->removeAllActionsFromTarget(this); }

Action* Node::getActionByTag(int tag) const { return actionManager_->getActionByTag(tag, this); }

std::size_t Node::getNumberOfRunningActions() const { return actionManager_->getNumberOfRunningActionsInTarget(this); }

// ---- pausing ----

void Node::pause() {
  // The node remembers its own state because the scheduler has no entry for a node with nothing
  // scheduled, and pausing there then does nothing. Later schedule calls pass paused_ along.
  paused_ = true;
  scheduler_->pauseTarget(this);
  actionManager_->pauseTarget(this);
}

void Node::resume() {
  paused_ = false;
  scheduler_->resumeTarget(this);
  actionManager_->resumeTarget(this);
}

void Node::pauseRecursively() {
  pause();
  const RefVector<Node> children(children_);
  for (Node* child : children) child->pauseRecursively();
}

// Earlier states are not remembered, so a descendant that had been paused on its own runs again as
// well.
void Node::resumeRecursively() {
  resume();
  const RefVector<Node> children(children_);
  for (Node* child : children) child->resumeRecursively();
}

// ---- drawing ----

namespace {

// While child 0 is visited, child 3 is fetched, which leaves time for the memory to arrive.
constexpr std::size_t kPrefetchAhead = 3;

// The cache lines a visit reads first: the object's head, its transform and
// colour, and what a drawable node keeps just past the base.
void prefetchNode(const Node* node) {
  const auto* bytes = reinterpret_cast<const char*>(node);
  // Runs one 64-byte step past the base class. A prefetch is a hint and does not fault, even if
  // the address lies beyond the object.
  for (std::size_t at = 0; at < sizeof(Node) + 64; at += 64) __builtin_prefetch(bytes + at);
}

}  // namespace

void Node::visit(DrawContext& context, const AffineTransform& parentToWorld) {
  // Returning here skips the children too, so an invisible node hides its whole subtree.
  if (!visible_) return;
  const AffineTransform world = getNodeToParentTransform().concat(parentToWorld);
  context.countVisit();
  const auto& list = children_.data();
  std::size_t i = 0;
  // Relies on the list being sorted by z. Both loops share i: with children at -1, 0 and 2, the
  // first is drawn, then this node, then the other two on top.
  for (; i < list.size() && list[i]->localZOrder_ < 0; ++i) list[i]->visit(context, world);
  draw(context, world);
  for (; i < list.size(); ++i) {
    // Siblings lie apart in memory: ask for the next ones while this one draws.
    if (i + kPrefetchAhead < list.size()) prefetchNode(list[i + kPrefetchAhead]);
    list[i]->visit(context, world);
  }
}

// Draws nothing, so a plain Node serves to group and move its children.
void Node::draw(DrawContext&, const AffineTransform&) {}

}  // namespace engine

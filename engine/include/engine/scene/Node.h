// Node: an element of the scene tree. It holds its children (retained, kept in
// draw order), places itself in its parent through position, anchor, scale and
// rotation, carries opacity and colour that may cascade to its children, and
// owns its schedules and running actions, which pause when it leaves the
// running scene and stop on cleanup.
//
// Design coordinates: y up, origin bottom-left; rotation in clockwise degrees.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"
#include "engine/math/AffineTransform.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

namespace engine {

class Action;
class ActionManager;
class DrawContext;
class Scheduler;

class Node : public Ref {
 public:
  static constexpr int INVALID_TAG = -1;
  using ScheduleCallback = std::function<void(float dt)>;

  static Node* create();
  // Nodes live on the heap and are reference counted: use create(), or adopt
  // a `new` one. A node takes the default scheduler and action manager.
  Node();
  ~Node() override;
  virtual bool init() { return true; }

  // ---- identity (what a tree dump shows) ----
  virtual const char* getClassName() const { return "Node"; }
  // One line: class, tag, name, z-order, position, visibility, opacity.
  virtual std::string getDescription() const;
  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  const std::string& getName() const { return name_; }
  void setName(const std::string& name) { name_ = name; }
  void* getUserData() const { return userData_; }
  void setUserData(void* data) { userData_ = data; }
  // Retained for the node's life (or until replaced).
  Ref* getUserObject() const { return userObject_.get(); }
  void setUserObject(Ref* object) { userObject_.reset(object); }

  // ---- the tree ----
  // Children are drawn and listed by local z-order, then by arrival: a child
  // added (or re-ordered) later comes after the others of its z-order. A child
  // added to a running node enters at once, with its subtree.
  virtual void addChild(Node* child);
  virtual void addChild(Node* child, int localZOrder);
  virtual void addChild(Node* child, int localZOrder, int tag);
  virtual void addChild(Node* child, int localZOrder, const std::string& name);
  // The child leaves the list first, then exits (when running) and, with
  // cleanup, stops its actions and schedules; then it loses its parent. Safe
  // from the child's own callbacks; removing a node that is not a child is a no-op.
  virtual void removeChild(Node* child, bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  void removeChildByName(const std::string& name, bool cleanup = true);
  void removeAllChildren() { removeAllChildrenWithCleanup(true); }
  virtual void removeAllChildrenWithCleanup(bool cleanup);
  void removeFromParent() { removeFromParentAndCleanup(true); }
  virtual void removeFromParentAndCleanup(bool cleanup);

  // First match, or null.
  Node* getChildByTag(int tag) const;
  Node* getChildByName(const std::string& name) const;
  // In draw order. Do not add or remove children while iterating this list
  // directly; iterate a copy (RefVector<Node> copy = getChildren()) instead.
  const RefVector<Node>& getChildren() const { return children_; }
  std::size_t getChildrenCount() const { return children_.size(); }
  Node* getParent() const { return parent_; }

  // Moves `child` to `localZOrder`, after the children already there.
  virtual void reorderChild(Node* child, int localZOrder);
  // Same as the parent's reorderChild; no change when the order is already z.
  void setLocalZOrder(int localZOrder);
  int getLocalZOrder() const { return localZOrder_; }
  std::uint64_t getOrderOfArrival() const { return orderOfArrival_; }

  // ---- geometry ----
  // Where the anchor point sits in the parent (or the node's origin, when the
  // anchor is ignored for positioning).
  void setPosition(const Vec2& position);
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  const Vec2& getPosition() const { return position_; }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
  void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }

  // A fraction of the content size; (0, 0) for a plain node. Scale and rotation
  // happen around it.
  void setAnchorPoint(const Vec2& anchor);
  const Vec2& getAnchorPoint() const { return anchorPoint_; }
  Vec2 getAnchorPointInPoints() const {
    return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
  }
  // When true the node's origin, not its anchor, is placed at the position
  // (layers and scenes); scale and rotation still turn around the anchor.
  void ignoreAnchorPointForPosition(bool ignore);
  bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorPoint_; }

  virtual void setContentSize(const Size& size);
  const Size& getContentSize() const { return contentSize_; }
  // The visible design area changed size (a window resize): a node that
  // spanned the old area (scenes, layers, screen roots, masks) spans the new
  // one, then its children are told. Screens that place things by the visible
  // size override it to place them again.
  virtual void onVisibleSizeChanged(const Size& from, const Size& to);

  // Negative scales mirror.
  void setScale(float scale) { setScale(scale, scale); }
  void setScale(float scaleX, float scaleY);
  void setScaleX(float scaleX) { setScale(scaleX, scaleY_); }
  void setScaleY(float scaleY) { setScale(scaleX_, scaleY); }
  // The horizontal scale (equal to the vertical one unless set apart).
  float getScale() const { return scaleX_; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }

  // Clockwise degrees. The skew variants turn the x and y axes separately.
  void setRotation(float degrees);
  float getRotation() const { return rotationX_; }
  void setRotationSkewX(float degrees);
  void setRotationSkewY(float degrees);
  float getRotationSkewX() const { return rotationX_; }
  float getRotationSkewY() const { return rotationY_; }

  // An invisible node is not drawn, nor its subtree.
  void setVisible(bool visible) { visible_ = visible; }
  bool isVisible() const { return visible_; }

  // The content rectangle through the node's own transform, in the parent's
  // space (axis-aligned around a rotated node).
  Rect getBoundingBox() const;
  // The same in world space (through every ancestor).
  Rect getWorldBoundingBox() const;

  // ---- opacity and colour ----
  // The displayed value is the node's own one times its parent's displayed one
  // (when the parent cascades), else the node's own.
  void setOpacity(std::uint8_t opacity);
  std::uint8_t getOpacity() const { return realOpacity_; }
  std::uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
  void setCascadeOpacityEnabled(bool enabled);
  bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
  virtual void updateDisplayedOpacity(std::uint8_t parentOpacity);

  void setColor(const Color3B& color);
  const Color3B& getColor() const { return realColor_; }
  const Color3B& getDisplayedColor() const { return displayedColor_; }
  void setCascadeColorEnabled(bool enabled);
  bool isCascadeColorEnabled() const { return cascadeColor_; }
  virtual void updateDisplayedColor(const Color3B& parentColor);

  // ---- transforms ----
  // Node space: origin at the bottom-left of the content rectangle.
  // Kept until the node moves, turns or scales: every visit asks for it.
  const AffineTransform& getNodeToParentTransform() const {
    if (transformDirty_) updateTransform();
    return transform_;
  }
  AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverted(); }
  AffineTransform getNodeToWorldTransform() const;
  AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverted(); }
  Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
  Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
  // The "AR" variants measure node space from the anchor point.
  Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
  Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;

  // ---- life cycle ----
  // onEnter: the node joins the running scene; it resumes its schedules and
  // actions, then its children enter (parent first). onExit: the children
  // exit first, then the node pauses. The director calls these on the scene
  // root; overrides must call the base version.
  virtual void onEnter();
  virtual void onEnterTransitionDidFinish();
  virtual void onExitTransitionDidStart();
  virtual void onExit();
  // Stops actions and schedules of the node and its whole subtree.
  virtual void cleanup();
  bool isRunning() const { return running_; }

  // ---- schedules ----
  // Schedules made while the node is not running (or paused) start paused.
  Scheduler& getScheduler() const { return *scheduler_; }
  // Moves the node to another scheduler; its current schedules are dropped.
  void setScheduler(Scheduler& scheduler);
  // update(dt) every frame; lower priorities run first.
  void scheduleUpdate() { scheduleUpdateWithPriority(0); }
  void scheduleUpdateWithPriority(int priority);
  void unscheduleUpdate();
  bool isUpdateScheduled() const;
  virtual void update(float dt);
  // Keyed timers; see Scheduler for interval, repeat and delay. Re-using a key
  // replaces that timer.
  void schedule(ScheduleCallback callback, const std::string& key);  // every frame
  void schedule(ScheduleCallback callback, float interval, const std::string& key);
  void schedule(ScheduleCallback callback, float interval, unsigned repeat, float delay, const std::string& key);
  void scheduleOnce(ScheduleCallback callback, float delay, const std::string& key);
  void unschedule(const std::string& key);
  bool isScheduled(const std::string& key) const;
  // Timers and the per-frame update.
  void unscheduleAllCallbacks();

  // ---- actions ----
  ActionManager& getActionManager() const { return *actionManager_; }
  // Moves the node to another action manager; its running actions are dropped.
  void setActionManager(ActionManager& manager);
  // Starts `action` on this node (paused while the node is); returns it.
  Action* runAction(Action* action);
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  void stopAllActionsByTag(int tag);
  void stopAllActions();
  Action* getActionByTag(int tag) const;
  std::size_t getNumberOfRunningActions() const;

  // ---- pausing ----
  // This node's schedules and actions only; children keep running.
  virtual void pause();
  virtual void resume();
  bool isPaused() const { return paused_; }
  // The node and its whole subtree.
  void pauseRecursively();
  void resumeRecursively();

  // ---- drawing ----
  // Skips invisible subtrees; otherwise counts the visit, visits the children
  // with z < 0, draws this node with its world transform, then visits the rest.
  // draw() must not change the tree.
  virtual void visit(DrawContext& context, const AffineTransform& parentToWorld);
  // Draws nothing; drawable nodes override it.
  virtual void draw(DrawContext& context, const AffineTransform& worldTransform);

 private:
  void insertChild(Node* child, int localZOrder);
  void detachChild(Node* child, bool cleanup);
  void updateCascadeOpacity();
  void updateCascadeColor();
  void markTransformDirty() { transformDirty_ = true; }
  void updateTransform() const;

  // tree
  Node* parent_ = nullptr;
  RefVector<Node> children_;
  int localZOrder_ = 0;
  std::uint64_t orderOfArrival_ = 0;
  std::uint64_t nextArrival_ = 0;  // handed to this node's children
  int tag_ = INVALID_TAG;
  std::string name_;
  void* userData_ = nullptr;
  RefPtr<Ref> userObject_;

  // geometry
  Vec2 position_;
  Vec2 anchorPoint_;
  Size contentSize_;
  float scaleX_ = 1.0f, scaleY_ = 1.0f;
  float rotationX_ = 0.0f, rotationY_ = 0.0f;
  bool ignoreAnchorPoint_ = false;
  bool visible_ = true;
  mutable AffineTransform transform_;
  mutable bool transformDirty_ = true;

  // opacity and colour
  std::uint8_t realOpacity_ = 255, displayedOpacity_ = 255;
  bool cascadeOpacity_ = false;
  Color3B realColor_, displayedColor_;
  bool cascadeColor_ = false;

  // life cycle
  bool running_ = false;
  bool transitionFinished_ = false;
  bool paused_ = true;  // a node that has not entered does not tick
  Scheduler* scheduler_;
  ActionManager* actionManager_;
};

}  // namespace engine

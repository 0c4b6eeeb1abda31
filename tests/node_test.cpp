// Node: child order, life cycle under a running root, removal from callbacks,
// geometry and space conversions, cascading opacity and colour, schedules.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/action/ActionManager.h"
#include "engine/action/MoveActions.h"
#include "engine/action/Repeat.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/DrawContext.h"
#include "engine/scene/Node.h"
#include "engine/scheduler/Scheduler.h"

namespace {

using engine::Node;
using engine::Rect;
using engine::RefPtr;
using engine::Vec2;

// Nodes made in a test run on the test's own scheduler and action manager.
class NodeTest : public ::testing::Test {
 protected:
  // The members are built in declaration order, so scheduler and actions already exist when they
  // are installed as the defaults. Each setter hands back the former default, which is kept for
  // the destructor.
  NodeTest()
      : previousScheduler_(engine::setDefaultScheduler(&scheduler)),
        previousActions_(engine::setDefaultActionManager(&actions)) {}
  ~NodeTest() override {
    // The pool is emptied first, so nodes that nothing else holds are destroyed while the test's
    // scheduler and action manager are alive and still the defaults. The former defaults then go
    // back in the reverse order of their installation.
    pool.clear();
    engine::setDefaultActionManager(previousActions_);
    engine::setDefaultScheduler(previousScheduler_);
  }

  engine::Scheduler scheduler;
  // Built from scheduler, so it has to stay declared after it; it is then also destroyed before
  // it.
  engine::ActionManager actions{scheduler};

 private:
  engine::Scheduler* previousScheduler_;
  engine::ActionManager* previousActions_;

 protected:
  // Declared last, so it is destroyed before the scheduler and the action manager.
  engine::AutoreleasePool pool;
};

// Logs its life-cycle calls and its draw into a shared journal.
class Probe : public Node {
 public:
  // The caller gets a pointer it does not own: the pool holds the first reference. A probe that
  // must outlive a pool clear needs a parent or a RefPtr.
  static Probe* create(std::vector<std::string>* journal, const std::string& name) {
    auto* probe = new Probe();
    probe->journal_ = journal;
    probe->setName(name);
    probe->autorelease();
    return probe;
  }
  // The line is written before the base call, and the base call enters the children, so a parent's
  // line comes before those of its subtree.
  void onEnter() override {
    journal_->push_back("enter " + getName());
    Node::onEnter();
  }
  void onEnterTransitionDidFinish() override {
    journal_->push_back("finish " + getName());
    Node::onEnterTransitionDidFinish();
  }
  // Here the base call runs first, so children log their exit before their parent: "exit kid"
  // precedes "exit parent".
  void onExit() override {
    Node::onExit();
    journal_->push_back("exit " + getName());
  }
  void cleanup() override {
    journal_->push_back("cleanup " + getName());
    Node::cleanup();
  }
  void draw(engine::DrawContext&, const engine::AffineTransform&) override { journal_->push_back("draw " + getName()); }

 private:
  std::vector<std::string>* journal_ = nullptr;
};

// Overrides nothing; the count the tests read is the one DrawContext keeps itself.
class CountingContext : public engine::DrawContext {};

// Reads the order straight from getChildren with no visit in between, so the tests expect the list
// to be sorted already after an add, a reorder or a change of z.
std::vector<std::string> names(const Node* parent) {
  std::vector<std::string> out;
  for (Node* child : parent->getChildren()) out.push_back(child->getName());
  return out;
}

TEST_F(NodeTest, ChildrenSortByZOrderThenArrivalAndReorderGoesLastAmongEquals) {
  std::vector<std::string> journal;
  Probe* root = Probe::create(&journal, "root");
  Probe* a = Probe::create(&journal, "a");
  Probe* b = Probe::create(&journal, "b");
  Probe* c = Probe::create(&journal, "c");
  Probe* d = Probe::create(&journal, "d");
  Probe* e = Probe::create(&journal, "e");
  root->addChild(a, 0);
  root->addChild(b, -1);
  root->addChild(c, 0);
  root->addChild(d, 2);
  root->addChild(e, -1);
  // z -1 holds b and e, z 0 holds a and c, z 2 holds d; within one z the order of adding decides.
  EXPECT_EQ(names(root), (std::vector<std::string>{"b", "e", "a", "c", "d"}));

  root->reorderChild(a, 0);  // same z, moved behind c
  EXPECT_EQ(names(root), (std::vector<std::string>{"b", "e", "c", "a", "d"}));
  // A new z counts as a new arrival, so d lands behind b and e, which had -1 before it.
  d->setLocalZOrder(-1);
  EXPECT_EQ(names(root), (std::vector<std::string>{"b", "e", "d", "c", "a"}));
  b->setLocalZOrder(-1);  // unchanged z: stays in place
  EXPECT_EQ(names(root), (std::vector<std::string>{"b", "e", "d", "c", "a"}));

  CountingContext context;
  root->visit(context, engine::AffineTransform::IDENTITY);
  // Children with a negative z are drawn before their parent and the others after it, so root
  // stands between d (-1) and c (0).
  EXPECT_EQ(journal, (std::vector<std::string>{"draw b", "draw e", "draw d", "draw root", "draw c", "draw a"}));
  EXPECT_EQ(context.getVisitedNodeCount(), 6u);

  journal.clear();
  // The count adds up over visits; without the reset the second one would end at 6 + 5 = 11.
  context.resetVisitedNodeCount();
  c->setVisible(false);
  root->visit(context, engine::AffineTransform::IDENTITY);
  EXPECT_EQ(context.getVisitedNodeCount(), 5u);
}

TEST_F(NodeTest, AddAndRemoveUnderARunningRootEnterAndExitTheSubtree) {
  std::vector<std::string> journal;
  RefPtr<Probe> root = Probe::create(&journal, "root");
  Probe* idle = Probe::create(&journal, "idle");
  root->addChild(idle);
  EXPECT_TRUE(journal.empty());  // nothing runs before the root enters
  // Entering and finishing are two separate passes over the tree, each going from parent to child,
  // so both enter lines come before the first finish line.
  root->onEnter();
  root->onEnterTransitionDidFinish();
  EXPECT_EQ(journal, (std::vector<std::string>{"enter root", "enter idle", "finish root", "finish idle"}));

  journal.clear();
  Probe* parent = Probe::create(&journal, "parent");
  // parent is not running yet, so adding the kid logs nothing. Both enter when parent joins the
  // running root, and both also finish, since root's own transition is already over.
  parent->addChild(Probe::create(&journal, "kid"));
  root->addChild(parent);
  EXPECT_EQ(journal, (std::vector<std::string>{"enter parent", "enter kid", "finish parent", "finish kid"}));
  EXPECT_TRUE(parent->getChildren().at(0)->isRunning());

  journal.clear();
  // A reference of its own, so the checks after the removal do not depend on the pool still
  // holding the node.
  RefPtr<Probe> keep(parent);
  parent->removeFromParent();
  // The two passes run in opposite directions: exit goes from the child up, cleanup from the
  // parent down.
  EXPECT_EQ(journal, (std::vector<std::string>{"exit kid", "exit parent", "cleanup parent", "cleanup kid"}));
  EXPECT_FALSE(parent->isRunning());
  EXPECT_FALSE(parent->getChildren().at(0)->isRunning());
  EXPECT_EQ(parent->getParent(), nullptr);

  journal.clear();
  // Calling onExit directly ends the running state without a cleanup, so no cleanup line follows.
  // The removed parent is no longer reached.
  root->onExit();
  EXPECT_EQ(journal, (std::vector<std::string>{"exit idle", "exit root"}));
}

TEST_F(NodeTest, RefusesNullDoubleParentsAndCycles) {
  Node* a = Node::create();
  Node* b = Node::create();
  Node* c = Node::create();
  a->addChild(b);
  b->addChild(c);
  // a has no parent, so the rule against double parents does not stop this call; it takes a walk
  // up from c through b to a.
  c->addChild(a);       // would make a cycle
  c->addChild(b);       // b already has a parent
  a->addChild(nullptr);
  EXPECT_EQ(c->getChildrenCount(), 0u);
  EXPECT_EQ(a->getChildrenCount(), 1u);
  // c is a grandchild of a. removeChild looks at direct children and must leave the deeper link
  // between b and c alone.
  a->removeChild(c);  // not a child: nothing happens
  EXPECT_EQ(c->getParent(), b);
}

// A node whose exit or update takes siblings (and itself) out of the tree.
class Wrecker : public Node {
 public:
  static Wrecker* create() {
    auto* w = new Wrecker();
    w->autorelease();
    return w;
  }
  // The node's own exit is finished before the sibling goes, so the removal happens while the
  // parent may still be walking its child list.
  void onExit() override {
    Node::onExit();
    if (exitVictim) exitVictim->removeFromParent();
  }
  void update(float) override {
    if (updateVictim) updateVictim->removeFromParent();
    // The last statement on purpose: leaving the parent drops a reference to this node, so no
    // member is read after it.
    if (removeSelf) removeFromParent();
  }
  // Victims are plain pointers that hold no reference; the test has to keep the nodes alive until
  // the callback has run.
  Node* exitVictim = nullptr;
  Node* updateVictim = nullptr;
  bool removeSelf = false;
};

TEST_F(NodeTest, CallbacksMayRemoveSiblingsAndThemselves) {
  RefPtr<Node> root = Node::create();
  root->onEnter();
  Wrecker* first = Wrecker::create();
  Wrecker* second = Wrecker::create();
  Node* third = Node::create();
  root->addChild(first);
  root->addChild(second);
  root->addChild(third);
  // The updates run in the order of scheduling, so first acts before second. If second still ran
  // it would take out third, and root would end with no child instead of one.
  first->updateVictim = second;  // second's update must not run after it is gone
  second->updateVictim = third;
  first->removeSelf = true;
  first->scheduleUpdate();
  second->scheduleUpdate();
  scheduler.update(0.016f);
  // A count of 1 also shows that neither root nor the scheduler kept a reference.
  EXPECT_EQ(first->getReferenceCount(), 1u);  // only the pool holds it now
  EXPECT_EQ(root->getChildrenCount(), 1u);    // third remains: second never ran
  EXPECT_EQ(root->getChildren().at(0), third);

  // Exit handlers that remove siblings while everything is being removed.
  Wrecker* a = Wrecker::create();
  Node* b = Node::create();
  // a's exit removes b from the same list that removeAllChildren is emptying at that moment, so
  // the walk has to cope with an entry that has already gone.
  a->exitVictim = b;
  root->addChild(a);
  root->addChild(b);
  root->removeAllChildren();
  EXPECT_EQ(root->getChildrenCount(), 0u);
  EXPECT_EQ(b->getParent(), nullptr);
  // Drops the last references to the removed nodes, while root lives on through its RefPtr. A
  // schedule left behind would make the next update call into a destroyed node.
  pool.clear();
  scheduler.update(0.016f);  // destroyed nodes left no schedules behind
  root->onExit();
}

// One placement of a node with 100 x 50 content. The expected box is in the parent's space, and
// the name labels the case in failures.
struct BoxCase {
  const char* name;
  Vec2 anchor;
  bool ignoreAnchor;
  Vec2 position;
  float scaleX, scaleY, rotation;
  Rect expected;
};

// GoogleTest finds this through the namespace of BoxCase; without it a failing case would be
// printed as raw bytes.
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class BoundingBox : public NodeTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BoundingBox, IsTheContentRectThroughTheNodesTransform) {
  const BoxCase& c = GetParam();
  Node* node = Node::create();
  node->setContentSize({100, 50});
  node->setAnchorPoint(c.anchor);
  // With the anchor ignored, the position places the lower left corner, but the anchor stays the
  // pivot of turns. Half a turn around the centre therefore maps the box at (10, 20) onto itself.
  node->ignoreAnchorPointForPosition(c.ignoreAnchor);
  node->setPosition(c.position);
  node->setScale(c.scaleX, c.scaleY);
  node->setRotation(c.rotation);
  const Rect box = node->getBoundingBox();
  EXPECT_NEAR(box.origin.x, c.expected.origin.x, 1e-3) << c.name;
  EXPECT_NEAR(box.origin.y, c.expected.origin.y, 1e-3) << c.name;
  EXPECT_NEAR(box.size.width, c.expected.size.width, 1e-3) << c.name;
  EXPECT_NEAR(box.size.height, c.expected.size.height, 1e-3) << c.name;
}

// Quarter turn: the centre stays at (200, 100) and the sides swap, so the origin is (200 - 25, 100
// - 50) = (175, 50). Eighth turn: both sides become (100 + 50) x 0.7071 = 106.066, half of which
// lies below the centre. Mirrored and turned: (x, y) goes to (x, -y) and then clockwise to (-y,
// -x), so the box covers x from -50 to 0 and y from -100 to 0.
INSTANTIATE_TEST_SUITE_P(
    Node, BoundingBox,
    ::testing::Values(
        BoxCase{"plain node: origin at the position", {0, 0}, false, {10, 20}, 1, 1, 0, {10, 20, 100, 50}},
        BoxCase{"centred anchor, quarter turn", {0.5f, 0.5f}, false, {200, 100}, 1, 1, 90, {175, 50, 50, 100}},
        BoxCase{"mirrored around the left edge", {0, 0}, false, {10, 10}, -1, 1, 0, {-90, 10, 100, 50}},
        BoxCase{"top-right anchor, doubled", {1, 1}, false, {0, 0}, 2, 2, 0, {-200, -100, 200, 100}},
        BoxCase{"anchor ignored: origin at the position", {0.5f, 0.5f}, true, {10, 20}, 1, 1, 0, {10, 20, 100, 50}},
        BoxCase{"anchor ignored, half turn around the centre", {0.5f, 0.5f}, true, {10, 20}, 1, 1, 180,
                {10, 20, 100, 50}},
        BoxCase{"eighth turn widens the box", {0.5f, 0.5f}, false, {0, 0}, 1, 1, 45,
                {-53.0330f, -53.0330f, 106.0660f, 106.0660f}},
        BoxCase{"mirrored and turned", {0, 0}, false, {0, 0}, 1, -1, 90, {-50, -100, 50, 100}}));

TEST_F(NodeTest, QuarterTurnsAreExact) {
  Node* node = Node::create();
  node->setContentSize({64, 32});
  // -270 degrees equals 90 clockwise, which takes (x, y) to (y, -x): 64 x 32 content then covers x
  // from 0 to 32 and y from -64 to 0.
  node->setRotation(-270);
  const Rect box = node->getBoundingBox();
  EXPECT_EQ(box, Rect(0, -64, 32, 64));
}

TEST_F(NodeTest, ConvertsThroughAParentChainWithRotationAndMirroring) {
  RefPtr<Node> world = Node::create();
  world->setPosition(30, 0);  // a scrolled layer
  Node* parent = Node::create();
  parent->setPosition(100, 100);
  parent->setRotation(90);  // clockwise
  Node* child = Node::create();
  child->setPosition(10, 0);
  child->setScaleX(-1);  // mirrored
  child->setContentSize({20, 20});
  child->setAnchorPoint({0.5f, 0.5f});
  world->addChild(parent);
  parent->addChild(child);

  // (15, 10) in the child: anchor at (10, 10) -> 5 right of it, mirrored to 5 left
  // -> (5, 0) in the parent -> turned clockwise to (0, -5) -> (100, 95) -> +30.
  const Vec2 inWorld = child->convertToWorldSpace({15, 10});
  EXPECT_NEAR(inWorld.x, 130, 1e-4);
  EXPECT_NEAR(inWorld.y, 95, 1e-4);
  const Vec2 back = child->convertToNodeSpace(inWorld);
  EXPECT_NEAR(back.x, 15, 1e-4);
  EXPECT_NEAR(back.y, 10, 1e-4);

  // The AR variants measure from the anchor point. (5, 0) from the anchor at (10, 10) is the local
  // point (15, 10) used above, so the same world point must come out.
  const Vec2 fromAnchor = child->convertToWorldSpaceAR({5, 0});
  EXPECT_NEAR(fromAnchor.x, 130, 1e-4);
  EXPECT_NEAR(fromAnchor.y, 95, 1e-4);
  const Vec2 toAnchor = child->convertToNodeSpaceAR({130, 95});
  EXPECT_NEAR(toAnchor.x, 5, 1e-4);
  EXPECT_NEAR(toAnchor.y, 0, 1e-4);

  const Rect worldBox = child->getWorldBoundingBox();
  // The anchor is the centre of the content, so the anchor's world position must be the middle of
  // the box. The content is square, so a quarter turn keeps the width at 20.
  EXPECT_NEAR(worldBox.getMidX(), child->convertToWorldSpaceAR(Vec2::ZERO).x, 1e-4);
  EXPECT_NEAR(worldBox.size.width, 20, 1e-4);
}

TEST_F(NodeTest, NothingLiesInsideANodeScaledToZero) {
  Node* node = Node::create();
  node->setContentSize({100, 100});
  // A zero scale has no inverse. The conversion still has to return some point, and a fallback of
  // (0, 0) would count as a hit in this rectangle.
  node->setScale(0);
  const Vec2 local = node->convertToNodeSpace({0, 0});
  EXPECT_FALSE(Rect(0, 0, 100, 100).containsPoint(local));
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhenEnabled) {
  Node* parent = Node::create();
  Node* child = Node::create();
  child->setOpacity(128);
  parent->setOpacity(128);
  parent->addChild(child);
  EXPECT_EQ(child->getDisplayedOpacity(), 128);  // a plain node does not cascade
  parent->setCascadeOpacityEnabled(true);
  // The displayed value is the product of both opacities on a scale of 255: 128 x 128 / 255 =
  // 64.25, cut to 64.
  EXPECT_EQ(child->getDisplayedOpacity(), 64);
  parent->setOpacity(255);
  EXPECT_EQ(child->getDisplayedOpacity(), 128);
  parent->setOpacity(0);
  EXPECT_EQ(child->getDisplayedOpacity(), 0);
  // The cascade changes the displayed value only; the child's own opacity survives a parent at 0
  // and shows again after the removal.
  EXPECT_EQ(child->getOpacity(), 128);
  child->removeFromParent();
  EXPECT_EQ(child->getDisplayedOpacity(), 128);

  parent->setCascadeColorEnabled(true);
  parent->setColor({255, 0, 128});
  Node* tinted = Node::create();
  tinted->setColor({128, 255, 255});
  parent->addChild(tinted);
  // Each channel is multiplied on its own: 128 x 255 / 255 = 128, 255 x 0 = 0 and 255 x 128 / 255
  // = 128.
  EXPECT_EQ(tinted->getDisplayedColor(), engine::Color3B(128, 0, 128));
  parent->setCascadeColorEnabled(false);
  EXPECT_EQ(tinted->getDisplayedColor(), engine::Color3B(128, 255, 255));
}

TEST_F(NodeTest, SchedulesWaitForEnterPauseOnExitAndStopOnCleanup) {
  RefPtr<Node> root = Node::create();
  Node* node = Node::create();
  int ticks = 0;
  // Scheduled while the node has no running parent, so the callback is stored but paused. The key
  // "tick" is what isScheduled looks up later.
  node->schedule([&](float) { ++ticks; }, "tick");
  root->addChild(node);
  scheduler.update(0.1f);
  EXPECT_EQ(ticks, 0);  // built off-screen: does not tick

  root->onEnter();
  scheduler.update(0.1f);
  EXPECT_EQ(ticks, 1);

  root->pause();  // not recursive
  scheduler.update(0.1f);
  EXPECT_EQ(ticks, 2);
  root->pauseRecursively();
  scheduler.update(0.1f);
  EXPECT_EQ(ticks, 2);
  root->resumeRecursively();
  scheduler.update(0.1f);
  EXPECT_EQ(ticks, 3);

  RefPtr<Node> keep(node);
  // Without cleanup the removal only runs the exit, so the schedule stays paused under its key and
  // resumes when the node enters again.
  node->removeFromParentAndCleanup(false);  // exit pauses, the schedule survives
  scheduler.update(0.1f);
  EXPECT_EQ(ticks, 3);
  EXPECT_TRUE(node->isScheduled("tick"));
  root->addChild(node);
  scheduler.update(0.1f);
  EXPECT_EQ(ticks, 4);

  node->removeFromParent();  // cleanup drops it
  EXPECT_FALSE(node->isScheduled("tick"));
  root->onExit();
}

TEST_F(NodeTest, CleanupStopsActionsOfTheWholeSubtree) {
  RefPtr<Node> root = Node::create();
  root->onEnter();
  Node* parent = Node::create();
  Node* kid = Node::create();
  parent->addChild(kid);
  root->addChild(parent);
  // An endless action cannot finish by itself, so a count of 0 further down can only come from the
  // cleanup.
  kid->runAction(engine::RepeatForever::create(engine::MoveBy::create(1.0f, {10, 0})));
  kid->scheduleUpdate();
  EXPECT_EQ(kid->getNumberOfRunningActions(), 1u);
  // The parent is removed, not the kid, so the kid's action and update stop only if the cleanup
  // goes down the subtree.
  parent->removeFromParent();
  EXPECT_EQ(kid->getNumberOfRunningActions(), 0u);
  EXPECT_FALSE(kid->isUpdateScheduled());
  root->onExit();
}

TEST_F(NodeTest, TagsNamesUserObjectAndDescription) {
  RefPtr<Node> parent = Node::create();
  Node* tagged = Node::create();
  Node* named = Node::create();
  parent->addChild(tagged, 3, 42);
  parent->addChild(named, 0, "panel_ani");
  EXPECT_EQ(parent->getChildByTag(42), tagged);
  EXPECT_EQ(parent->getChildByName("panel_ani"), named);
  EXPECT_EQ(parent->getChildByTag(7), nullptr);
  EXPECT_EQ(tagged->getLocalZOrder(), 3);

  {
    Node* payload = Node::create();
    named->setUserObject(payload);
    pool.clear();  // the pool lets go; the user object stays
    EXPECT_EQ(named->getUserObject(), payload);
    // tagged and named live on through parent, but nothing in the tree holds payload, so the one
    // remaining reference is the one named took.
    EXPECT_EQ(payload->getReferenceCount(), 1u);
  }
  named->setPosition(12.5f, -3);
  // -1 is the tag of a node that was given none, and the coordinates are printed without trailing
  // zeros.
  EXPECT_EQ(named->getDescription(), "Node tag=-1 name=\"panel_ani\" z=0 pos=(12.5, -3) visible=1 opacity=255");
  parent->removeChildByTag(42);
  parent->removeChildByName("panel_ani");
  EXPECT_EQ(parent->getChildrenCount(), 0u);
}

}  // namespace

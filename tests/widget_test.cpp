// The widget runtime: lookup by name and tag, deep clones, the touch events a
// widget reports, the widget layer's claim rule, widget actions' timing, and
// layout files that are missing, malformed or fuzzed.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Scene.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/RefPtr.h"
#include "engine/input/TouchDelegate.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchRegistration.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/ActionManagerEx.h"
#include "engine/ui/Button.h"
#include "engine/ui/GUIReader.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutParser.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/UIHelper.h"
#include "engine/ui/UILayer.h"
#include "engine/ui/WidgetBuilder.h"
#include "support/LogCapture.h"
#include "support/SceneHarness.h"

using namespace engine;
using namespace engine::ui;
namespace fs = std::filesystem;

namespace {

// A scene with one widget layer, an offscreen renderer for the pictures,
// and a few solid pictures under made-up names.
class UiTest : public ::testing::Test {
 protected:
  // The pictures go into the renderer's texture cache, so the renderer has to exist first; the
  // fatal assert leaves before addPicture would dereference a null one. Widgets built later find
  // their pictures by these keys.
  void SetUp() override {
    renderer_ = Renderer::createOffscreen(960, 640);
    ASSERT_TRUE(renderer_);
    addPicture("pic/btn.png", 100, 40);
    addPicture("pic/btn_down.png", 100, 40);
    addPicture("pic/box.png", 50, 50);
    scene_ = Scene::create();
    layer_ = UILayer::create();
    scene_->addChild(layer_.get());
    harness_.show(scene_.get());
  }
  // The action manager is a singleton, so actions registered by one test would still be found by
  // the next. Google Test runs this before the fixture's members are destroyed, so the manager
  // goes while the scene still stands.
  void TearDown() override { ActionManagerEx::destroyInstance(); }

  // Fills the whole surface with opaque white (a null rect means everything), which is why the
  // drawing test can expect pure white where a widget shows. The test frees its own surface once
  // the cache has been given it.
  void addPicture(const std::string& key, int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0xffffffffu);
    renderer_->getTextureCache().addSurface(s, key);
    SDL_FreeSurface(s);
  }

  // A button of 100 x 40 centred on (x, y), recording its events.
  Button* addButton(float x, float y, std::vector<int>* events, Node* parent = nullptr) {
    // The pictures set the size: with (x, y) = (200, 200) the button covers x 150..250 and y
    // 180..220. The touch tests choose their points inside and outside that box.
    Button* b = Button::create("pic/btn.png", "pic/btn_down.png");
    b->setPosition(x, y);
    // The listener keeps the pointer, not a copy of the vector, so the vector must outlive every
    // event the button can still send. That includes the cancel that follows removal while
    // pressed.
    if (events) b->addTouchEventListener([events](Ref*, int type) { events->push_back(type); });
    // With a parent given, x and y are in that parent's node space rather than the layer's.
    if (parent) parent->addChild(b);
    else layer_->addWidget(b);
    return b;
  }

  std::unique_ptr<Renderer> renderer_;  // outlives the scene (declared first)
  SceneHarness harness_;
  RefPtr<Scene> scene_;
  RefPtr<UILayer> layer_;
};

// ---- lookup and clone ----

const char* kTree = R"({
  "version": 1,
  "widgetTree": {"type": "Layout", "name": "root", "tag": 1, "width": 960, "height": 640, "children": [
    {"type": "Panel", "name": "panel_ani", "tag": 10, "width": 400, "height": 300, "backgroundColor": [10, 20, 30],
     "children": [
      {"type": "Button", "name": "btn_ok", "tag": 11, "x": 200, "y": 150, "normal": {"file": "pic/btn.png"},
       "titleText": "OK"},
      {"type": "Panel", "name": "inner", "tag": 12, "children": [
        {"type": "LabelAtlas", "name": "LabelAtlas_money", "tag": 13, "text": "120", "charMap": "pic/box.png",
         "itemWidth": 5, "itemHeight": 10, "startChar": "0"}]}]},
    {"type": "ScrollView", "name": "ScrollView", "tag": 20, "width": 200, "height": 100, "innerHeight": 400,
     "children": [{"type": "ImageView", "name": "deep", "tag": 21, "image": {"file": "pic/box.png"}}]}]}
})";

TEST_F(UiTest, LookupFindsNestedWidgetsByNameAndTagInOriginalAndClone) {
  RefPtr<Widget> root = GUIReader::widgetFromJsonText(kTree, "tree.ExportJson");
  ASSERT_TRUE(root);
  RefPtr<Widget> copy = root->clone();
  ASSERT_TRUE(copy);
  struct Case {
    const char* name;
    int tag;
  };
  for (const Case c : {Case{"root", 1}, Case{"panel_ani", 10}, Case{"btn_ok", 11}, Case{"LabelAtlas_money", 13},
                       Case{"deep", 21}}) {
    // Both trees must agree with themselves: the name and the tag have to lead to the same widget
    // object, not merely to equal ones.
    for (Widget* tree : {root.get(), copy.get()}) {
      Widget* byName = UIHelper::seekWidgetByName(tree, c.name);
      ASSERT_TRUE(byName) << c.name;
      EXPECT_EQ(byName, UIHelper::seekWidgetByTag(tree, c.tag)) << c.name;
    }
    // The clone's widgets are its own.
    EXPECT_NE(UIHelper::seekWidgetByName(root.get(), c.name), UIHelper::seekWidgetByName(copy.get(), c.name));
  }
  // A miss gives null for names and tags alike, and a null root is accepted and finds nothing.
  EXPECT_EQ(UIHelper::seekWidgetByName(root.get(), "nothing"), nullptr);
  EXPECT_EQ(UIHelper::seekWidgetByTag(root.get(), 999), nullptr);
  EXPECT_EQ(UIHelper::seekWidgetByName(nullptr, "root"), nullptr);
  // Through the widget layer too.
  layer_->addWidget(root.get());
  EXPECT_EQ(layer_->getWidgetByTag(21), UIHelper::seekWidgetByTag(root.get(), 21));
  EXPECT_EQ(layer_->getWidgetByName("btn_ok")->getTag(), 11);
}

// A screen's root laid out for 960 points, sized to a wider visible area and
// then resized live: its children keep to their docks — edges, middle,
// stretched, covering — and the ones that name none are centred.
TEST_F(UiTest, DockedChildrenFollowTheScreenWidthAndALiveResize) {
  static constexpr const char* kScreen = R"({
    "version": 1, "widgetTree": {"type": "Layout", "name": "root", "width": 960, "height": 640, "children": [
      {"type": "ImageView", "name": "left", "x": 50, "y": 50, "dock": "left", "image": {"file": "pic/box.png"}},
      {"type": "ImageView", "name": "right", "x": 910, "y": 50, "dock": "right", "image": {"file": "pic/box.png"}},
      {"type": "ImageView", "name": "middle", "x": 480, "y": 50, "image": {"file": "pic/box.png"}},
      {"type": "ImageView", "name": "bar", "x": 480, "y": 600, "width": 960, "height": 40, "dock": "stretch",
       "scale9": true, "image": {"file": "pic/box.png"}},
      {"type": "ImageView", "name": "bg", "x": 480, "y": 320, "width": 960, "height": 640, "dock": "cover",
       "image": {"file": "pic/box.png"}},
      {"type": "Panel", "name": "inner", "x": 0, "y": 0, "width": 960, "height": 100, "children": [
        {"type": "ImageView", "name": "inner_child", "x": 900, "y": 50, "image": {"file": "pic/box.png"}}]}]}})";
  Widget* root = GUIReader::widgetFromJsonText(kScreen, "screen.ExportJson");
  ASSERT_TRUE(root);
  layer_->addWidget(root);
  // Looks the widget up afresh on each call, so it reads the position after the latest resize. It
  // dereferences the result unchecked, so the names passed in must exist in kScreen.
  const auto x = [root](const char* name) { return UIHelper::seekWidgetByName(root, name)->getPositionX(); };
  struct Row {
    float width;  // of the visible area
    float left, right, middle, barWidth, bgScale, inner, innerChild;
  };
  // At 1280 there are 320 extra points: left stays at 50, right moves by all of them to 1230, and
  // the undocked middle moves by half to 640. The bar grows to 1280, the cover picture scales by
  // 1280/960, and the inner panel shifts by 160. At 1100 the extra is 140, hence 1050, 550 and 70.
  const Row rows[] = {
      {960, 50, 910, 480, 960, 1, 0, 900},
      {1280, 50, 1230, 640, 1280, 1280.0f / 960, 160, 900},  // the inner panel moves whole; its child stays in it
      {1100, 50, 1050, 550, 1100, 1100.0f / 960, 70, 900},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.width);
    // The window gets wider (or narrower again): the whole running scene is told.
    harness_.director().setFrameSize(engine::Size(r.width, 640));
    EXPECT_FLOAT_EQ(root->getContentSize().width, r.width) << "the root spans the visible area";
    EXPECT_FLOAT_EQ(x("left"), r.left);
    EXPECT_FLOAT_EQ(x("right"), r.right);
    EXPECT_FLOAT_EQ(x("middle"), r.middle);
    EXPECT_FLOAT_EQ(UIHelper::seekWidgetByName(root, "bar")->getContentSize().width, r.barWidth);
    EXPECT_FLOAT_EQ(x("bar"), r.width / 2);
    EXPECT_FLOAT_EQ(UIHelper::seekWidgetByName(root, "bg")->getScaleX(), r.bgScale);
    EXPECT_FLOAT_EQ(x("inner"), r.inner);
    EXPECT_FLOAT_EQ(x("inner_child"), r.innerChild);
  }
  // A window narrower than 3:2 shows the design itself: everything is home.
  harness_.director().setFrameSize(engine::Size(800, 800));
  EXPECT_FLOAT_EQ(root->getContentSize().width, 960);
  EXPECT_FLOAT_EQ(x("right"), 910);
  EXPECT_FLOAT_EQ(UIHelper::seekWidgetByName(root, "bg")->getScaleX(), 1);
  harness_.director().setFrameSize(engine::Size(960, 640));
}

TEST_F(UiTest, CloneCopiesPropertiesButStaysIndependent) {
  RefPtr<Widget> root = GUIReader::widgetFromJsonText(kTree, "tree.ExportJson");
  ASSERT_TRUE(root);
  auto* button = static_cast<Button*>(UIHelper::seekWidgetByName(root.get(), "btn_ok"));
  int calls = 0;
  // The listener and the user object are attached before cloning, so that the checks below can
  // show that neither is carried over.
  button->addTouchEventListener([&](Ref*, int) { ++calls; });
  button->setUserObject(Node::create());
  RefPtr<Widget> copy = root->clone();
  EXPECT_EQ(copy->getParent(), nullptr);

  auto* copyButton = dynamic_cast<Button*>(UIHelper::seekWidgetByName(copy.get(), "btn_ok"));
  ASSERT_TRUE(copyButton);
  EXPECT_EQ(copyButton->getNormalTextureName(), "pic/btn.png");
  EXPECT_EQ(copyButton->getTitleText(), "OK");
  // kTree gives this button no size, so 100 x 40 comes from its normal picture.
  EXPECT_EQ(copyButton->getSize(), Size(100, 40));
  EXPECT_EQ(copyButton->getUserObject(), nullptr) << "user objects are not copied";
  auto* panel = dynamic_cast<Layout*>(UIHelper::seekWidgetByName(copy.get(), "panel_ani"));
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->getBackGroundColor(), Color3B(10, 20, 30));
  EXPECT_EQ(panel->getSize(), Size(400, 300));
  auto* scroll = dynamic_cast<ScrollView*>(UIHelper::seekWidgetByName(copy.get(), "ScrollView"));
  ASSERT_TRUE(scroll);
  // The file sets only innerHeight, 400; the inner width falls back to the view's own width of
  // 200.
  EXPECT_EQ(scroll->getInnerContainerSize(), Size(200, 400));
  EXPECT_EQ(scroll->getChildrenCount(), 1u) << "children go to the clone's own inner container";

  // Changing the clone leaves the original alone.
  static_cast<TextAtlas*>(UIHelper::seekWidgetByTag(copy.get(), 13))->setStringValue("7");
  UIHelper::seekWidgetByName(copy.get(), "inner")->removeFromParent();
  EXPECT_EQ(static_cast<TextAtlas*>(UIHelper::seekWidgetByTag(root.get(), 13))->getStringValue(), "120");
  EXPECT_NE(UIHelper::seekWidgetByName(root.get(), "inner"), nullptr);

  // The listener stays with the original.
  int copyCalls = 0;
  copyButton->addTouchEventListener([&](Ref*, int) { ++copyCalls; });
  layer_->addWidget(copy.get());
  // The button is nested in a panel, so its own position is not where a tap must land. Converting
  // its anchor point gives the world position.
  const Vec2 at = copyButton->convertToWorldSpaceAR(Vec2::ZERO);
  harness_.tap(at.x, at.y);
  // A tap is a press and a release, so one listener hears two events. The original's count staying
  // at 0 shows that the clone did not share its listener.
  EXPECT_EQ(copyCalls, 2);
  EXPECT_EQ(calls, 0);
}

// ---- touch events ----

TEST_F(UiTest, ButtonReportsTheTouchSequence) {
  // The codes in the table below follow from these steps: 0 for the press, 1 for each move, 2 for
  // a release on the button, and 3 for a release elsewhere or a touch taken away.
  enum Step { Down, MoveIn, MoveOut, UpIn, UpOut, Cancel };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<int> events;
  };
  // Leaving the button does not end the touch: moves outside still report 1, and coming back
  // before the release still ends in 2. The point at the release decides between 2 and 3.
  const std::vector<Case> cases = {
      {"tap", {Down, UpIn}, {0, 2}},
      {"move inside", {Down, MoveIn, UpIn}, {0, 1, 2}},
      {"released outside", {Down, MoveOut, UpOut}, {0, 1, 3}},
      {"left and came back", {Down, MoveOut, MoveIn, UpIn}, {0, 1, 1, 2}},
      {"taken away", {Down, Cancel}, {0, 3}},
  };
  for (const Case& c : cases) {
    std::vector<int> events;
    RefPtr<Button> button = addButton(200, 200, &events);
    for (Step s : c.steps) {
      switch (s) {
        case Down: harness_.down(200, 200); break;
        case MoveIn: harness_.move(210, 205); break;
        case MoveOut: harness_.move(400, 400); break;
        case UpIn: harness_.up(210, 205); break;
        case UpOut: harness_.up(400, 400); break;
        // This goes straight to the dispatcher, under touch id 0, and must reach the button as
        // event 3 with no release following.
        case Cancel: harness_.director().getTouchDispatcher().touchesCancelled({{0, Vec2(200, 200)}}); break;
      }
    }
    EXPECT_EQ(events, c.events) << c.what;
    EXPECT_FALSE(button->isPressed()) << c.what;
    // Each case adds its own button at the same spot, so the old one has to go before its event
    // vector leaves scope and before the next press lands there.
    layer_->removeWidget(button.get());
  }
}

// The highlight follows the finger, not the press: it goes off as soon as the finger leaves, while
// the touch is still held.
TEST_F(UiTest, PressedLookShowsWhileTheFingerIsOverTheButton) {
  RefPtr<Button> button = addButton(200, 200, nullptr);
  harness_.down(200, 200);
  EXPECT_TRUE(button->isHighlighted());
  harness_.move(400, 400);
  EXPECT_FALSE(button->isHighlighted());
  harness_.up(400, 400);
  button->setBright(false);
  EXPECT_FALSE(button->isBright());
}

TEST_F(UiTest, WidgetRemovedWhilePressedIsCancelled) {
  std::vector<int> events;
  RefPtr<Button> button = addButton(200, 200, &events);
  harness_.down(200, 200);
  // The RefPtr keeps the button alive past its removal, so the later move and release test that it
  // has been let go of, not that it was destroyed. One cancel is expected and no further events.
  layer_->removeWidget(button.get());
  harness_.move(201, 201);
  harness_.up(201, 201);
  EXPECT_EQ(events, (std::vector<int>{0, 3}));
}

// A handler below the widget layer that takes whatever reaches it.
struct Catcher : TargetedTouchDelegate {
  int began = 0;
  bool onTouchBegan(Touch*) override {
    ++began;
    return true;
  }
};

TEST_F(UiTest, LayerClaimsOnlyTouchesAWidgetTakes) {
  Catcher below;
  TouchRegistration registration;
  // The registration is declared after the catcher and is therefore destroyed before it, so the
  // delegate it points to is still there at that moment.
  registration.registerTargeted(harness_.director().getTouchDispatcher(), &below, 10, true);

  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas below capture nothing; each gets the
    // button already placed in its holder.
    void (*prepare)(Button&);
    bool claimed;
  };
  const Case cases[] = {
      {"shown and touchable", [](Button&) {}, true},
      {"hidden", [](Button& b) { b.setVisible(false); }, false},
      {"disabled", [](Button& b) { b.setEnabled(false); }, false},
      {"not touchable", [](Button& b) { b.setTouchEnabled(false); }, false},
      {"parent hidden", [](Button& b) { b.getParent()->setVisible(false); }, false},
  };
  for (const Case& c : cases) {
    std::vector<int> events;
    // The holder gives the "parent hidden" case a parent to hide without touching the shared
    // layer. It stays at its default position, so (200, 200) inside it is also where the tap goes.
    RefPtr<Layout> holder = Layout::create();
    layer_->addWidget(holder.get());
    RefPtr<Button> button = addButton(200, 200, &events, holder.get());
    c.prepare(*button);
    below.began = 0;
    harness_.tap(200, 200);
    // Exactly one side gets each tap: either the button records events and the catcher stays at 0,
    // or the button records nothing and the catcher counts 1.
    EXPECT_EQ(below.began, c.claimed ? 0 : 1) << c.what;
    EXPECT_EQ(events.empty(), !c.claimed) << c.what;
    layer_->removeWidget(holder.get());
  }
  below.began = 0;
  harness_.tap(700, 500);  // on no widget
  EXPECT_EQ(below.began, 1);
  // The counter is not reset here, so the tap on no widget and this one add up to the 2 checked
  // below. The button would take the tap if the layer's touches were on.
  layer_->setTouchEnabled(false);
  addButton(200, 200, nullptr);
  harness_.tap(200, 200);
  EXPECT_EQ(below.began, 2) << "a layer with touches off lets everything through";
}

TEST_F(UiTest, TopmostWidgetWins) {
  std::vector<int> upper, lower, parent, child, early, late;
  // The button with the higher z is added first, so adding order alone would pick the other one.
  // The tap at x = 205 lies in both, as they cover 150..250 and 160..260.
  addButton(200, 200, &upper)->setLocalZOrder(5);
  addButton(210, 200, &lower)->setLocalZOrder(3);
  harness_.tap(205, 200);
  EXPECT_EQ(upper.size(), 2u) << "the higher z wins";
  EXPECT_TRUE(lower.empty());

  Button* outer = addButton(500, 200, &parent);
  // The outer button is 100 x 40 in its own space, so (50, 20) is its centre and lands on (500,
  // 200) in the world.
  addButton(50, 20, &child, outer);  // covers the outer button's middle (node space)
  harness_.tap(500, 200);
  EXPECT_EQ(child.size(), 2u) << "a child lies above its parent";
  EXPECT_TRUE(parent.empty());

  addButton(700, 200, &early);
  addButton(700, 200, &late);
  harness_.tap(700, 200);
  EXPECT_EQ(late.size(), 2u) << "among equals, the one drawn last wins";
  EXPECT_TRUE(early.empty());
}

TEST_F(UiTest, ClippedChildCannotBeTouchedOutsideItsScrollView) {
  std::vector<int> events;
  RefPtr<ScrollView> scroll = ScrollView::create();
  scroll->setSize(Size(200, 100));
  scroll->setPosition(100, 100);
  layer_->addWidget(scroll.get());
  addButton(100, 90, &events, scroll.get());  // world y 170..210: sticks out of the view's top (200)
  // With the scroll view's own touches off, the button is the one widget that could answer, while
  // the clipping still applies. Both taps lie within the button's 170..210; only the second is
  // also below the view's top edge at 200.
  scroll->setTouchEnabled(false);
  harness_.tap(200, 205);  // on the button, above the view
  EXPECT_TRUE(events.empty());
  harness_.tap(200, 180);  // on the button, inside the view
  EXPECT_EQ(events, (std::vector<int>{0, 2}));
}

TEST_F(UiTest, DrawsWhereWidgetsAreButNotWhenDisabledOrClipped) {
  RefPtr<Layout> panel = Layout::create();
  panel->setSize(Size(100, 100));
  panel->setPosition(600, 100);
  panel->setBackGroundColor(Color3B(255, 0, 0));
  layer_->addWidget(panel.get());
  Button* button = addButton(200, 200, nullptr);
  RefPtr<ScrollView> scroll = ScrollView::create();
  scroll->setSize(Size(200, 100));
  scroll->setPosition(100, 400);
  layer_->addWidget(scroll.get());
  addButton(100, 90, nullptr, scroll.get());  // world y 470..510, the view ends at 500
  // Draws a fresh frame on every call, so a change made between two calls shows at once. The frame
  // starts black, so black means nothing was drawn there. Scene y counts upwards and pixel rows
  // downwards: y = 480 is read at row 160.
  const auto pixel = [&](int x, int y) {
    renderer_->beginFrame(Color4B::BLACK);
    renderer_->drawScene(scene_.get());
    renderer_->endFrame();
    return renderer_->readPixel(x, 640 - y);
  };
  EXPECT_EQ(pixel(200, 200), Color4B::WHITE);
  EXPECT_EQ(pixel(650, 150), Color4B(255, 0, 0, 255));
  EXPECT_EQ(pixel(200, 480), Color4B::WHITE);
  EXPECT_EQ(pixel(200, 505), Color4B::BLACK) << "clipped by the scroll view";
  button->setEnabled(false);
  EXPECT_EQ(pixel(200, 200), Color4B::BLACK) << "a disabled widget is not drawn";
}

TEST_F(UiTest, StateDumpShowsWidgetFields) {
  Button* button = addButton(200, 200, nullptr);
  button->setName("btn_dump");
  button->setTitleText("Go");
  button->setBright(false);
  // The dump is kept in a local because the search below stores pointers into it; they stay valid
  // as long as this value is neither changed nor destroyed.
  const Json::Value tree = harness_.dump()["tree"];
  const Json::Value* found = nullptr;
  std::vector<const Json::Value*> open{&tree};
  // A depth-first walk with its own stack. Reading a missing key of a const value gives a null
  // value, which reads as an empty name and has no children to loop over, so nodes without these
  // fields need no special case.
  while (!open.empty() && !found) {
    const Json::Value* v = open.back();
    open.pop_back();
    if ((*v)["name"].asString() == "btn_dump") found = v;
    for (const Json::Value& child : (*v)["children"]) open.push_back(&child);
  }
  ASSERT_TRUE(found);
  EXPECT_TRUE((*found)["touchable"].asBool());
  EXPECT_TRUE((*found)["enabled"].asBool());
  EXPECT_FALSE((*found)["bright"].asBool());
  EXPECT_EQ((*found)["text"].asString(), "Go");
}

// ---- widget actions ----

const char* kAnimated = R"({
  "version": 1,
  "widgetTree": {"type": "Layout", "name": "root", "width": 960, "height": 640, "children": [
    {"type": "ImageView", "name": "panel", "tag": 5, "image": {"file": "pic/box.png"}}]},
  "actions": [
    {"name": "ani_in", "unitTime": 0.1, "nodes": [{"widget": "panel", "frames": [
      {"frame": 0, "x": 0, "opacity": 0, "visible": false},
      {"frame": 5, "visible": true},
      {"frame": 10, "x": 100, "opacity": 255}]}]},
    {"name": "hold", "unitTime": 0.1, "nodes": [{"tag": 5, "frames": [
      {"frame": 0, "y": 10, "tween": false},
      {"frame": 4, "y": 50}]}]}]
})";

TEST_F(UiTest, WidgetActionRunsInUnitTimesAndEndsOnItsLastFrame) {
  RefPtr<Widget> root = GUIReader::widgetFromJsonText(kAnimated, "ui/test/anim.ExportJson");
  ASSERT_TRUE(root);
  layer_->addWidget(root.get());
  Widget* panel = UIHelper::seekWidgetByName(root.get(), "panel");
  int ended = 0;
  // Played by the file's base name (a full path works as well).
  ActionManagerEx* actions = ActionManagerEx::getInstance();
  // The tree was loaded under a path with directories, but the base name finds the same action;
  // the lookup by full path below must return the identical object.
  ActionObject* action = actions->playActionByName("anim.ExportJson", "ani_in", [&] { ++ended; });
  ASSERT_TRUE(action);
  EXPECT_EQ(action, ActionManagerEx::getInstance()->getActionByName("ui/test/anim.ExportJson", "ani_in"));
  EXPECT_FLOAT_EQ(action->getUnitTime(), 0.1f);
  // The last keyframe is 10, so 10 x 0.1 s makes 1.0 s.
  EXPECT_FLOAT_EQ(action->getTotalTime(), 1.0f);
  EXPECT_FALSE(panel->isVisible()) << "frame 0 is set at once";
  EXPECT_EQ(panel->getOpacity(), 0);

  // The x value runs from frame 0 straight to frame 10, because frame 5 sets visibility and no x.
  // At frame 2.5 that makes 100 x 2.5 / 10 = 25.
  harness_.step(15);  // 0.25 s: frame 2.5
  EXPECT_NEAR(panel->getPositionX(), 25.0f, 0.01f);
  EXPECT_FALSE(panel->isVisible()) << "visibility steps, it does not blend";
  harness_.step(15);  // 0.5 s
  EXPECT_TRUE(panel->isVisible());
  harness_.step(29);  // 0.983 s
  EXPECT_TRUE(action->isPlaying());
  EXPECT_EQ(ended, 0);
  // The 60th step reaches the end. The final values are compared exactly, since the action must
  // land on its last frame rather than close to it, and the callback must fire once and not again
  // in the steps that follow.
  harness_.step(1);  // 1.0 s
  EXPECT_FALSE(action->isPlaying());
  EXPECT_EQ(panel->getPositionX(), 100.0f);
  EXPECT_EQ(panel->getOpacity(), 255);
  EXPECT_EQ(ended, 1);
  harness_.step(30);
  EXPECT_EQ(ended, 1);

  // A keyframe that does not tween holds its value until the next one.
  ActionObject* hold = ActionManagerEx::getInstance()->playActionByName("anim.ExportJson", "hold");
  ASSERT_TRUE(hold);
  // 18 steps are 0.3 s, or frame 3. Blending from 10 to 50 over four frames would already give 40
  // here; the held keyframe still gives 10. Six more steps reach frame 4 and the jump to 50.
  harness_.step(18);  // frame 3
  EXPECT_EQ(panel->getPositionY(), 10.0f);
  harness_.step(6);
  EXPECT_EQ(panel->getPositionY(), 50.0f);
}

TEST_F(UiTest, WidgetActionsBindToTheLastTreeLoadedAndSurviveItsEnd) {
  LogCapture log;
  RefPtr<Widget> first = GUIReader::widgetFromJsonText(kAnimated, "anim.ExportJson");
  RefPtr<Widget> second = GUIReader::widgetFromJsonText(kAnimated, "anim.ExportJson");
  layer_->addWidget(first.get());
  layer_->addWidget(second.get());
  // Both trees were loaded under one file name, so the later load owns the action: frame 0 hides
  // the panel in the second tree and leaves the first one's visible.
  ActionObject* action = ActionManagerEx::getInstance()->playActionByName("anim.ExportJson", "ani_in");
  ASSERT_TRUE(action);
  EXPECT_FALSE(UIHelper::seekWidgetByName(second.get(), "panel")->isVisible());
  EXPECT_TRUE(UIHelper::seekWidgetByName(first.get(), "panel")->isVisible());

  // The tree goes while the action plays: the action just stops.
  layer_->removeWidget(second.get());
  // The layer's reference went with the removal and this drops the test's own. The action must
  // notice that its widgets are gone, and playing it again must not start it.
  second = nullptr;
  harness_.step(2);
  EXPECT_FALSE(action->isPlaying());
  action->play();
  EXPECT_FALSE(action->isPlaying());
  EXPECT_EQ(ActionManagerEx::getInstance()->playActionByName("anim.ExportJson", "missing"), nullptr);
  EXPECT_FALSE(log.texts(LogLevel::Warn).empty());
}

// ---- layout files ----

class LayoutFileTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The process id in the name keeps test processes that run at the same time out of each
    // other's directory.
    dir_ = fs::temp_directory_path() / ("wf_widget_test_" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "ui");
    // The resource root belongs to a shared FileUtils instance, so the old value is kept and put
    // back in TearDown; otherwise later tests would look for files in a deleted directory.
    oldRoot_ = FileUtils::getInstance()->getResourceRoot();
    FileUtils::getInstance()->setResourceRoot(dir_.string());
  }
  void TearDown() override {
    FileUtils::getInstance()->setResourceRoot(oldRoot_);
    fs::remove_all(dir_);
    UiTest::TearDown();
  }
  void write(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // reader opens it. Binary mode keeps the bytes as given.
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }

  fs::path dir_;
  std::string oldRoot_;
};

TEST_F(LayoutFileTest, MalformedFilesAreLoggedOnceAndGiveNull) {
  struct Case {
    const char* file;
    std::string text;  // "" with write = false: the file is missing
    bool write;
  };
  // The rows go from no file at all, through broken JSON, to valid JSON of the wrong shape. The
  // 5000 nested arrays must end in an ordinary error too, instead of exhausting the stack, and so
  // must the path that climbs out of the resource root.
  const Case cases[] = {
      {"ui/missing.ExportJson", "", false},
      {"ui/empty.ExportJson", "", true},
      {"ui/garbage.ExportJson", "{\"version\": 1, \"widgetTree\": {", true},
      {"ui/array.ExportJson", "[1, 2]", true},
      {"ui/noversion.ExportJson", R"({"widgetTree": {"type": "Layout"}})", true},
      {"ui/version2.ExportJson", R"({"version": 2, "widgetTree": {"type": "Layout"}})", true},
      {"ui/notree.ExportJson", R"({"version": 1})", true},
      {"ui/treearray.ExportJson", R"({"version": 1, "widgetTree": []})", true},
      {"ui/notype.ExportJson", R"({"version": 1, "widgetTree": {"name": "x"}})", true},
      {"ui/badtype.ExportJson", R"({"version": 1, "widgetTree": {"type": "Slider"}})", true},
      {"ui/deep.ExportJson", std::string(5000, '[') + std::string(5000, ']'), true},
      {"ui/../../escape.json", "", false},
  };
  for (const Case& c : cases) {
    if (c.write) write(c.file, c.text);
    // A new capture for each row, so the count of one error belongs to that file alone.
    LogCapture log;
    EXPECT_EQ(GUIReader::widgetFromJsonFile(c.file), nullptr) << c.file;
    // This has to be fatal, because the lines below index the first error.
    ASSERT_EQ(log.texts(LogLevel::Error).size(), 1u) << c.file;
    const std::string base = fs::path(c.file).filename().string();
    EXPECT_NE(log.texts(LogLevel::Error)[0].find(base), std::string::npos) << log.texts(LogLevel::Error)[0];
  }
}

TEST_F(LayoutFileTest, UnknownTypesAndFieldsAreSkippedWithAWarning) {
  write("ui/odd.ExportJson", R"({
    "version": 1, "textures": ["ui/none.plist"], "future": true,
    "widgetTree": {"type": "Layout", "name": "root", "colour": [1, 2, 3], "children": [
      {"type": "Slider", "name": "slider"},
      {"type": "Button", "name": "ok", "x": "left", "normal": {"file": "pic/btn.png"}},
      {"type": "Label", "name": "label", "text": "hi", "charMap": "x.png"}]}
  })");
  LogCapture log;
  RefPtr<Widget> root = GUIReader::widgetFromJsonFile("ui/odd.ExportJson");
  ASSERT_TRUE(root);
  EXPECT_EQ(UIHelper::seekWidgetByName(root.get(), "slider"), nullptr);
  Widget* ok = UIHelper::seekWidgetByName(root.get(), "ok");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->getPositionX(), 0.0f) << "a value of the wrong kind keeps the default";
  EXPECT_NE(UIHelper::seekWidgetByName(root.get(), "label"), nullptr);
  // One entry for each oddity in the file. The x is searched for with its quotes, so that the
  // letter inside another word or file name does not count as a match.
  for (const char* expected : {"future", "colour", "Slider", "\"x\"", "charMap", "none.plist"}) {
    bool seen = false;
    for (const std::string& w : log.texts(LogLevel::Warn)) seen = seen || w.find(expected) != std::string::npos;
    EXPECT_TRUE(seen) << expected;
  }
  for (const std::string& w : log.texts(LogLevel::Warn)) EXPECT_NE(w.find("odd.ExportJson"), std::string::npos) << w;
}

// Seeded mutations of a valid file: whatever the reader accepts builds a
// tree whose actions can play.
TEST_F(UiTest, FuzzedLayoutTextsNeverCrashTheReader) {
  // Cuts kTree at its last closing brace and appends an actions list with a new brace, so the
  // mutations also hit keyframes and widget references.
  const std::string base = std::string(kTree).substr(0, std::string(kTree).rfind('}')) +
                           R"(, "actions": [{"name": "a", "unitTime": 0.1, "nodes": [{"widget": "btn_ok",
      "frames": [{"frame": 0, "x": 1}, {"frame": 3, "x": 9, "visible": false}]}]}]})";
  // If the unmutated text did not parse, the rounds below would mostly exercise the rejection
  // path.
  ASSERT_TRUE(parseLayoutFile(base));
  const char* tokens[] = {"{", "}", "[", "]", "\"", ",", ":", "1e999", "-1", "null", "true", "0.5",
                          "\"type\"", "\"Layout\"", "\"children\"", "\"frame\"", "99999999999", "\"\\u0000\""};
  // A fixed seed makes every run produce the same texts, so a failing round can be repeated.
  Random::seed(20240611);
  int accepted = 0;
  log::setLevel(LogLevel::Error);
  for (int i = 0; i < 3000; ++i) {
    AutoreleasePool pool;  // each tree goes with its round
    std::string text = base;
    const long edits = 1 + Random::roll(4);
    // An erase can empty the text, and then there is no position left to pick, so the remaining
    // edits are dropped.
    for (long e = 0; e < edits && !text.empty(); ++e) {
      const std::size_t at = static_cast<std::size_t>(Random::roll(static_cast<long>(text.size())));
      switch (Random::roll(4)) {
        case 0: text[at] = static_cast<char>(Random::roll(256)); break;
        case 1: text.erase(at, static_cast<std::size_t>(1 + Random::roll(16))); break;
        case 2: text.insert(at, tokens[Random::roll(static_cast<long>(std::size(tokens)))]); break;
        // Repeats up to 63 characters in place, which yields duplicate keys and nested fragments.
        // The substr is a separate string, so inserting it into its own source is fine, and it
        // stops at the end of the text.
        default: text.insert(at, text.substr(at, static_cast<std::size_t>(Random::roll(64)))); break;
      }
    }
    ParseResult<LayoutFileDef> parsed = parseLayoutFile(text);
    // A refusal is a valid outcome; what matters is that parsing returns. Anything accepted must
    // then build a tree, whatever its values.
    if (!parsed) continue;
    ++accepted;
    RefPtr<Widget> root = buildWidgetTree(parsed->root);
    ASSERT_TRUE(root);
    // Every round uses the same file name, so its actions take the place of the previous round's
    // and bind to the tree held by root.
    ActionManagerEx::getInstance()->setActions("fuzz.ExportJson", parsed->actions, root.get());
    for (const ActionDef& def : parsed->actions) {
      ActionObject* action = ActionManagerEx::getInstance()->playActionByName("fuzz.ExportJson", def.name);
      // The mutated name may lead to no action, hence the null check. Playing already applies
      // frame 0 to the widgets; stopping keeps the action from running on into the next round.
      if (action) action->stop();
    }
  }
  log::setLevel(LogLevel::Info);
  // Guards against a test that passes by rejecting nearly everything: more than 100 of the 3000
  // texts must get as far as building and playing.
  EXPECT_GT(accepted, 100) << "the mutations should leave many files readable";
}

}  // namespace

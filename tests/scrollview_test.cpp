// Scroll and page views: jump percentages, taps and drags on children,
// bounce, timed scrolls, the glide after a fling, and page turning.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/app/Scene.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/ActionManagerEx.h"
#include "engine/ui/Button.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UILayer.h"
#include "support/SceneHarness.h"

using namespace engine;
using namespace engine::ui;

namespace {

// A 200 x 100 view at (100, 100) over a 200 x 400 (vertical) or 600 x 100
// (horizontal) inner container, with a 100 x 40 button at the content's top.
class ScrollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    renderer_ = Renderer::createOffscreen(960, 640);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on without a
    // renderer.
    ASSERT_TRUE(renderer_);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 100, 40, 32, SDL_PIXELFORMAT_ARGB8888);
    // Stored under the same name that addButton passes to Button::create, so the two must be
    // changed together.
    renderer_->getTextureCache().addSurface(s, "pic/btn.png");
    SDL_FreeSurface(s);
    scene_ = Scene::create();
    layer_ = UILayer::create();
    scene_->addChild(layer_.get());
    harness_.show(scene_.get());
  }
  // The action manager is a shared instance that outlasts the fixture, so it is destroyed here to
  // keep running actions out of the next test.
  void TearDown() override { ActionManagerEx::destroyInstance(); }

  // Overwrites scroll_, so a test that calls this in a loop removes the old view from the layer
  // first. Otherwise the views would lie on top of each other and compete for touches. BOTH gets
  // the vertical inner size, and the caller has to widen it.
  ScrollView* makeView(ScrollView::Direction direction) {
    scroll_ = ScrollView::create();
    scroll_->setDirection(direction);
    scroll_->setSize(Size(200, 100));
    scroll_->setPosition(100, 100);
    scroll_->setInnerContainerSize(direction == ScrollView::Direction::HORIZONTAL ? Size(600, 100) : Size(200, 400));
    layer_->addWidget(scroll_.get());
    return scroll_.get();
  }
  Button* addButton(Widget* parent, float x, float y) {
    Button* b = Button::create("pic/btn.png");
    b->setPosition(x, y);
    // Logs the raw event type: 0 for touch down, 1 for a move, 2 for a release and 3 for a cancel.
    // All buttons share events_, so tests clear it between gestures.
    b->addTouchEventListener([this](Ref*, int type) { events_.push_back(type); });
    parent->addChild(b);
    return b;
  }
  // For the vertical view this runs from -300 with the top showing (100 of view less 400 of
  // content) to 0 with the bottom showing.
  float innerY() const { return scroll_->getInnerContainer()->getPositionY(); }

  // Members are destroyed in reverse order, so the references to view, layer and scene below are
  // released before the renderer.
  std::unique_ptr<Renderer> renderer_;
  SceneHarness harness_;
  RefPtr<Scene> scene_;
  RefPtr<UILayer> layer_;
  RefPtr<ScrollView> scroll_;
  std::vector<int> events_;
};

TEST_F(ScrollTest, JumpPercentagesShowTheStartTheEndAndBetween) {
  struct Case {
    ScrollView::Direction direction;
    Vec2 percent;      // asked for
    Vec2 offset;       // inner container position
    Vec2 reported;     // getScrolledPercent (horizontal, vertical)
  };
  using D = ScrollView::Direction;
  // The vertical range is 400 - 100 = 300 and percentages count from the top, so 50 gives -300 +
  // 150 = -150. The horizontal range is 600 - 200 = 400 and counts from the left, so 25 gives
  // -100.
  const Case cases[] = {
      {D::VERTICAL, {0, 0}, {0, -300}, {0, 0}},        // the top
      {D::VERTICAL, {0, 100}, {0, 0}, {0, 100}},       // the bottom
      {D::VERTICAL, {0, 50}, {0, -150}, {0, 50}},
      {D::VERTICAL, {0, 150}, {0, 0}, {0, 100}},       // clamped
      {D::HORIZONTAL, {0, 0}, {0, 0}, {0, 0}},         // the left end
      {D::HORIZONTAL, {100, 0}, {-400, 0}, {100, 0}},  // the right end
      {D::HORIZONTAL, {25, 0}, {-100, 0}, {25, 0}},
      {D::HORIZONTAL, {-5, 0}, {0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    ScrollView* view = makeView(c.direction);
    if (c.direction == D::VERTICAL) view->jumpToPercentVertical(c.percent.y);
    else view->jumpToPercentHorizontal(c.percent.x);
    EXPECT_EQ(view->getInnerContainer()->getPosition(), c.offset) << c.percent.x << "," << c.percent.y;
    EXPECT_FLOAT_EQ(view->getScrolledPercentHorizontal(), c.reported.x);
    EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), c.reported.y);
    layer_->removeWidget(view);
  }
  ScrollView* both = makeView(D::BOTH);
  both->setInnerContainerSize(Size(600, 400));
  both->jumpToPercentBothDirection(Vec2(50, 50));
  // Half of each range: 400 / 2 across and 300 / 2 up.
  EXPECT_EQ(both->getInnerContainer()->getPosition(), Vec2(-200, -150));
}

TEST_F(ScrollTest, TapOnAChildButtonStillReachesIt) {
  makeView(ScrollView::Direction::VERTICAL);
  // The world height is the view's 100, plus the inner offset of -300, plus 380, which makes 180.
  addButton(scroll_.get(), 100, 380);  // world (200, 180) at the top
  harness_.tap(200, 180);
  EXPECT_EQ(events_, (std::vector<int>{0, 2}));
  events_.clear();
  harness_.down(200, 180);
  // A move of 3 across and 4 up is 5 points long. It stays below the drag threshold, so the button
  // gets it as an ordinary move and the touch still ends with a release.
  harness_.move(203, 184);  // a shaky finger is not a drag
  harness_.up(203, 184);
  EXPECT_EQ(events_, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(innerY(), -300.0f) << "the content did not move";
}

TEST_F(ScrollTest, DragPastTheThresholdScrollsAndCancelsTheChild) {
  makeView(ScrollView::Direction::VERTICAL);
  addButton(scroll_.get(), 100, 380);
  harness_.down(200, 180);
  harness_.move(200, 185);  // 5 points: still the button's
  harness_.move(200, 200);  // 20 points: the view takes over from here
  harness_.move(200, 240);
  harness_.up(200, 240);
  // The 1 is the 5 point move. The cancel comes when the view takes over, and after it the button
  // hears neither the later move nor the release.
  EXPECT_EQ(events_, (std::vector<int>{0, 1, 3}));
  // The finger went from 180 to 240, so the content moves 60 from -300. The 20 points travelled
  // before the takeover count too.
  EXPECT_EQ(innerY(), -240.0f) << "the content follows the finger from where it went down";
}

TEST_F(ScrollTest, BouncedContentSpringsBackWithinBounds) {
  for (const bool bounce : {true, false}) {
    makeView(ScrollView::Direction::VERTICAL);
    scroll_->setBounceEnabled(bounce);
    harness_.down(150, 150);  // on the view itself: no threshold
    harness_.move(150, 100);  // pulls the top edge down past its end
    // Only the direction is checked, since the content may lag behind the finger while it is
    // pulled past its end.
    if (bounce) EXPECT_LT(innerY(), -300.0f);
    else EXPECT_EQ(innerY(), -300.0f);
    harness_.up(150, 100);
    // With bounce this gives the content time to spring back. Without it the content is already at
    // its limit and must simply stay there.
    harness_.stepSeconds(0.5f);
    EXPECT_EQ(innerY(), -300.0f) << "bounce " << bounce;
    EXPECT_FALSE(scroll_->isMoving());
    layer_->removeWidget(scroll_.get());
  }
}

TEST_F(ScrollTest, TimedScrollArrivesOnTime) {
  makeView(ScrollView::Direction::VERTICAL);
  // The last argument turns attenuation off, so the speed is even and half the time covers half of
  // the 300 points. The tolerance of 1 allows for the frame steps.
  scroll_->scrollToPercentVertical(100, 1.0f, false);
  harness_.stepSeconds(0.5f);
  EXPECT_NEAR(innerY(), -150.0f, 1.0f);
  harness_.stepSeconds(0.5f);
  // Compared exactly: the scroll must end on its target and not merely close to it.
  EXPECT_EQ(innerY(), 0.0f);
  scroll_->scrollToPercentVertical(0, 1.0f, true);
  harness_.stepSeconds(0.5f);
  EXPECT_LT(innerY(), -150.0f) << "attenuated: more than half the way at half the time";
  harness_.stepSeconds(0.5f);
  EXPECT_EQ(innerY(), -300.0f);
}

TEST_F(ScrollTest, FlingGlidesOnAndStopsInsideTheContent) {
  makeView(ScrollView::Direction::VERTICAL);
  harness_.down(150, 120);
  for (int i = 1; i <= 5; ++i) {
    harness_.move(150, 120 + 10.0f * static_cast<float>(i));
    // Time has to pass between the moves, because a fling needs a speed and moves within a single
    // frame would give none.
    harness_.step();
  }
  // Read before the release, so that any later increase comes from the glide and not from the
  // drag.
  const float released = innerY();
  harness_.up(150, 170);
  harness_.step(3);
  EXPECT_GT(innerY(), released) << "the content glides on after release";
  harness_.stepSeconds(3.0f);
  EXPECT_FALSE(scroll_->isMoving());
  // The limits are inclusive, since a glide may end right at an edge. The exact resting place is
  // left open.
  EXPECT_GE(innerY(), -300.0f);
  EXPECT_LE(innerY(), 0.0f);
}

TEST_F(ScrollTest, ChildMovedOutOfTheViewKeepsItsTouch) {
  // The loadout's drag: the icon leaves its grid for the screen's root as
  // the touch begins, so the grid no longer takes the touch over.
  makeView(ScrollView::Direction::VERTICAL);
  Button* icon = addButton(scroll_.get(), 100, 380);
  // Takes the place of the listener set by addButton. If both stayed active, each event would be
  // logged twice.
  icon->addTouchEventListener([&](Ref*, int type) {
    events_.push_back(type);
    if (type == 0) {
      // Removing the button gives up its parent's reference, which could destroy it inside its own
      // callback. This one holds it until the layer has taken it in.
      RefPtr<Button> keep(icon);
      icon->removeFromParentAndCleanup(false);
      layer_->addWidget(icon);
      // The position (100, 380) was relative to the inner container and means nothing in the
      // layer, so the button is placed at the touch point instead.
      icon->setPosition(icon->getTouchStartPos());
    } else if (type == 1) {
      icon->setPosition(icon->getTouchMovePos());
    }
  });
  harness_.down(200, 180);
  harness_.move(200, 220);
  harness_.move(200, 260);
  harness_.up(200, 260);
  // The moves are 40 and 80 points from the start, well past the drag threshold, yet the button
  // gets both of them and a release instead of a cancel.
  EXPECT_EQ(events_, (std::vector<int>{0, 1, 1, 2}));
  EXPECT_EQ(innerY(), -300.0f);
}

// ---- page views ----

class PageTest : public ScrollTest {
 protected:
  void SetUp() override {
    // Must come first, because it creates the layer that the page view is added to.
    ScrollTest::SetUp();
    pages_ = PageView::create();
    pages_->setSize(Size(200, 100));
    pages_->setPosition(100, 100);
    for (int i = 0; i < 3; ++i) pages_->addPage(Layout::create());
    // Records the index as it stands when the event arrives, so the tests also check that it is
    // already up to date by then.
    pages_->addEventListener([this](Ref*, PageView::EventType) { turns_.push_back(pages_->getCurPageIndex()); });
    layer_->addWidget(pages_.get());
  }
  RefPtr<PageView> pages_;
  std::vector<int> turns_;
};

TEST_F(PageTest, ScrollToPageSlidesThereAndReportsTheTurn) {
  pages_->scrollToPage(2);
  EXPECT_TRUE(turns_.empty()) << "reported when the slide has ended";
  harness_.stepSeconds(0.5f);
  EXPECT_EQ(pages_->getCurPageIndex(), 2);
  EXPECT_EQ(pages_->getPage(2)->getPositionX(), 0.0f);
  // Two page widths of 200 to the left. The slide passes page 1, but only the final page is
  // reported.
  EXPECT_EQ(pages_->getPage(0)->getPositionX(), -400.0f);
  EXPECT_EQ(turns_, (std::vector<int>{2}));
  pages_->scrollToPage(7);  // clamped to the last page
  harness_.stepSeconds(0.5f);
  EXPECT_EQ(pages_->getCurPageIndex(), 2);
}

TEST_F(PageTest, ReleaseSnapsToTheNearestPage) {
  struct Case {
    float dragX;
    int page;
  };
  // Pages are 200 wide. A drag of -120 is 0.6 of a page and turns to page 1, -60 is 0.3 and falls
  // back, and -330 is 1.65 and rounds to page 2. Dragging 80 to the right pulls beyond the first
  // page and returns to it.
  for (const Case c : {Case{-120, 1}, Case{-60, 0}, Case{-330, 2}, Case{80, 0}}) {
    pages_->setCurPageIndex(0);
    // Cleared after the index is set, so that only events from the drag below are counted.
    turns_.clear();
    harness_.down(250, 150);
    harness_.move(250 + c.dragX, 150);
    harness_.up(250 + c.dragX, 150);
    harness_.stepSeconds(0.5f);
    EXPECT_EQ(pages_->getCurPageIndex(), c.page) << c.dragX;
    // A drag that falls back to page 0 is expected to report a turn as well, so listeners can be
    // told of the page they already show.
    EXPECT_EQ(turns_, (std::vector<int>{c.page})) << c.dragX;
    EXPECT_EQ(pages_->getPage(c.page)->getPositionX(), 0.0f) << c.dragX;
  }
}

TEST_F(PageTest, ButtonOnAPageTakesTapsAndLosesSwipes) {
  addButton(pages_->getPage(0), 100, 50);  // world (200, 150)
  harness_.tap(200, 150);
  harness_.tap(260, 150);  // beside the button: on the page view itself
  harness_.stepSeconds(0.5f);
  EXPECT_EQ(events_, (std::vector<int>{0, 2}));
  // This differs from a short drag, which does report when it snaps back to the same page.
  EXPECT_TRUE(turns_.empty()) << "a tap turns nothing";
  events_.clear();
  harness_.down(200, 150);
  // A single jump beyond the threshold, so the view takes the touch at once and the button sees a
  // cancel with no move before it. 100 points is exactly half a page, which is enough to turn to
  // page 1.
  harness_.move(100, 150);
  harness_.up(100, 150);
  harness_.stepSeconds(0.5f);
  EXPECT_EQ(events_, (std::vector<int>{0, 3}));
  EXPECT_EQ(pages_->getCurPageIndex(), 1);
}

}  // namespace

// The tutorial played in-process from a fresh profile as a player plays it:
// title, map, upgrades, stage dialogs, loadouts, battles and results, every
// action a touch on what the screen shows (or a key: back, a lost focus).
// The profile is reset from the settings half-way; slots are bought before
// their steps come; stages are passed before their steps come. Every frame,
// a shown step must have something to press under its hole; every shown
// step is done by touching its hole (a rectangle holds its whole control),
// and must then move on.
//
// Battles are real stages on the real screens; only the fighting is cut
// short: once a stage has loaded (and its weapon step is done) the end enemy
// is brought in and killed, so the victory, the settling, the result and its
// unlocks run as in a won battle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "common/LuaHelper.h"
#include "common/SoundMgr.h"
#include "engine/app/Director.h"
#include "engine/app/Scene.h"
#include "engine/app/Transition.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/input/KeyDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/TextureCache.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UILayer.h"
#include "engine/ui/Widget.h"
#include "logic/BattleLayer.h"
#include "logic/BattleScreens.h"
#include "logic/CutsceneScreens.h"
#include "logic/Enemy.h"
#include "logic/GameResultScene.h"
#include "logic/Player.h"
#include "logic/ResultScreens.h"
#include "logic/TeachLayer.h"
#include "logic/UI/BattleUILayer.h"
#include "logic/UI/BigMapUILayer.h"
#include "logic/UI/BigWorldTipsLayer.h"
#include "logic/UI/Game.h"
#include "logic/UI/MapScreens.h"
#include "logic/UI/NDayLoginUILayer.h"
#include "logic/UI/RewardScreens.h"
#include "logic/UI/TitleScreens.h"
#include "logic/UI/configurationUILayer.h"
#include "logic/UI/configurationUILayer_remind.h"
#include "logic/UI/startUILayer.h"
#include "logic/UI/uplevel.h"
#include "support/GameServices.h"
#include "support/ScreenEnvironment.h"
#include "support/StoredProfile.h"
#include "template/TemplateMgr.h"
#include "template/TemplateScene.h"

using engine::Node;
using engine::Vec2;
using engine::ui::Widget;

namespace {

// A shown step may have nothing under its hole while its screen slides in;
// longer than this, the player is stuck.
constexpr int kSettleFrames = 90;

Node* findByTag(Node* node, int tag) {
  if (!node) return nullptr;
  if (node->getTag() == tag && dynamic_cast<Widget*>(node)) return node;
  for (Node* child : node->getChildren())
    if (Node* hit = findByTag(child, tag)) return hit;
  return nullptr;
}

bool shownOnScreen(const Node* node) {
  for (; node; node = node->getParent())
    if (!node->isVisible()) return false;
  return true;
}

void collectWidgetLayers(Node* node, std::vector<engine::ui::UILayer*>& out) {
  if (auto* layer = dynamic_cast<engine::ui::UILayer*>(node)) out.push_back(layer);
  for (Node* child : node->getChildren()) collectWidgetLayers(child, out);
}

Vec2 centreOf(const Node* node) {
  const engine::Rect box = node->getWorldBoundingBox();
  return {box.getMidX(), box.getMidY()};
}

// Two players: one spins the rifle's carousel, backs out of the drag step
// once, drops the second gun into the free slot, loses the window's focus at
// the weapon step, quits and starts again at the medkit's step, buys the gun
// and item slots early and comes back for upgrades late, in a window of the
// design's size; the other leaves the rifle's step by the back key, drops the
// gun onto the rifle's slot (a swap: one gun rides out) with the window
// resized meanwhile, buys nothing early and comes back for upgrades at once,
// in a wide window.
struct Road {
  const char* name;
  bool swapOntoTheRifle;
  bool buySlotsEarly;
  engine::Size window;
};

void PrintTo(const Road& road, std::ostream* out) { *out << road.name; }

const Road kRoads[] = {
    {"FreeSlotSlotsBoughtEarly", false, true, engine::Size(960, 640)},
    {"SwapNothingBoughtEarlyWide", true, false, engine::Size(1280, 720)},
};

class TutorialRoadTest : public ::testing::TestWithParam<Road> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(env.ready());
    harness().director().setFrameSize(GetParam().window);
    ASSERT_NE(TemplateMgr::getInstance(), nullptr);
    LuaHelper::getInstance()->init();
    engine::UserDefault::getInstance()->deleteValueForKey("userData");
    Player::getInstance()->init();  // the shipped starting profile
    SoundMgr::getInstance();
    registerTitleScreens();
    registerCutsceneScreens();
    registerRewardScreens();
    registerMapScreens();
    registerBattleScreens();
    registerResultScreens();
  }
  void TearDown() override {
    releaseGameServices();
  }

  SceneHarness& harness() { return env.harness(); }
  engine::Scene* running() { return harness().director().getRunningScene(); }
  TeachLayer* teach() { return TeachLayer::getInstance(); }
  int step() { return teach()->getCurrTeachStep(); }
  bool stepShown() { return teach()->getParent() != nullptr; }

  // ---- frames, with the overlay's check on each ----

  void frame() {
    env.renderer().getTextureCache().finishAsyncLoads();
    harness().step();
    checkOverlay();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }
  bool waitFor(const std::function<bool()>& done, float limit = 3.0f) {
    for (int i = 0; i < static_cast<int>(limit * 60.0f); ++i) {
      if (done()) return true;
      frame();
    }
    return done();
  }
  template <class T>
  T* screen() {
    engine::Scene* scene = running();
    if (!scene || dynamic_cast<engine::TransitionScene*>(scene)) return nullptr;
    return harness().findOfType<T>();
  }
  template <class T>
  T* waitForScreen(float limit = 4.0f) {
    T* found = nullptr;
    waitFor([&] { return (found = screen<T>()) != nullptr; }, limit);
    return found;
  }

  // The widget a touch at `point` would reach, from every widget layer of
  // the running scene that takes touches; null when there is none.
  Widget* touchableAt(const Vec2& point) {
    std::vector<engine::ui::UILayer*> layers;
    collectWidgetLayers(running(), layers);
    for (engine::ui::UILayer* layer : layers) {
      if (!layer->isRunning() || !layer->isTouchEnabled() || !shownOnScreen(layer)) continue;
      Widget* hit = layer->findTouchTarget(point);
      // A grid or a panel under the hole takes the touch and does nothing with it.
      if (hit && !hit->isScrollContainer() && !dynamic_cast<engine::ui::Layout*>(hit)) return hit;
    }
    return nullptr;
  }
  Vec2 holeCentre() {
    TeachLayer* t = teach();
    if (t->getHoleShape() == TeachLayer::kHoleCircle) return t->getCircleHole().getMCenter();
    const engine::Rect& r = t->getRectHole();
    return {r.getMidX(), r.getMidY()};
  }
  // While the overlay swallows touches, something under its hole must take them.
  void checkOverlay() {
    TeachLayer* t = teach();
    engine::Scene* scene = running();
    if (!t->getParent() || !t->isRunning() || !t->isTouchEnabled() || !scene ||
        dynamic_cast<engine::TransitionScene*>(scene)) {
      emptyHoleFrames_ = 0;
      return;
    }
    if (touchableAt(holeCentre())) {
      emptyHoleFrames_ = 0;
      return;
    }
    if (++emptyHoleFrames_ == kSettleFrames)
      ADD_FAILURE() << "step " << t->getCurrTeachStep() << " holds every touch on "
                    << scene->getChildren().front()->getClassName() << " with nothing to press under its hole at ("
                    << holeCentre().x << ", " << holeCentre().y << ")";
  }

  // ---- touches ----

  void tapAt(const Vec2& p) {
    harness().down(p.x, p.y);
    frame();
    harness().up(p.x, p.y);
    frame();
  }
  void tap(const Node* widget, const char* what) {
    ASSERT_NE(widget, nullptr) << what;
    ASSERT_TRUE(shownOnScreen(widget)) << what << " is hidden";
    tapAt(centreOf(widget));
  }
  void tapTag(int tag, const char* what) { tap(findByTag(running(), tag), what); }
  void tapName(const char* name) { tap(harness().find(name), name); }
  void drag(const Vec2& from, const Vec2& to) {
    harness().down(from.x, from.y);
    frame();
    for (int i = 1; i <= 10; ++i) {
      const float f = static_cast<float>(i) / 10.0f;
      harness().move(from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f);
      frame();
    }
    harness().up(to.x, to.y);
    frame();
  }

  // ---- the tutorial as a player follows it ----

  // `expected` is shown: once its screen has settled, its hole is touched
  // (tapped, or dragged from to `dragTo`), and the tutorial moves on.
  void followStep(int expected, const Vec2* dragTo = nullptr) {
    ASSERT_TRUE(waitFor([&] { return stepShown(); })) << "step " << expected << " is not shown";
    ASSERT_EQ(step(), expected);
    seconds(1.6f);
    ASSERT_TRUE(stepShown()) << "step " << expected << " went away by itself";
    const Vec2 hole = holeCentre();
    screenshot("step-" + std::to_string(expected) + ".png");
    ASSERT_NE(touchableAt(hole), nullptr) << "step " << expected << ": nothing to press in its hole";
    if (teach()->getHoleShape() == TeachLayer::kHoleRect) {
      // A rectangle is cut around its control: the control lies in it.
      const engine::Rect box = touchableAt(hole)->getWorldBoundingBox();
      const engine::Rect& cut = teach()->getRectHole();
      const float w = std::min(box.getMaxX(), cut.getMaxX()) - std::max(box.getMinX(), cut.getMinX());
      const float h = std::min(box.getMaxY(), cut.getMaxY()) - std::max(box.getMinY(), cut.getMinY());
      EXPECT_GE(std::max(0.0f, w) * std::max(0.0f, h), 0.9f * box.size.width * box.size.height)
          << "step " << expected << ": its hole cuts through the control it points at";
    }
    if (dragTo) drag(hole, *dragTo);
    else tapAt(hole);
    ASSERT_TRUE(waitFor([&] { return step() != expected; }, 1.0f))
        << "step " << expected << " traps the player: touching its hole does not move the tutorial on";
    EXPECT_FALSE(stepShown() && step() == expected);
  }

  // With WF_SCREENSHOT_DIR set, the running scene as a PNG there (the
  // offscreen target has the design's size, so only in such a window).
  void screenshot(const std::string& name) {
    const char* out = std::getenv("WF_SCREENSHOT_DIR");
    if (!out || !(GetParam().window == engine::Size(960, 640))) return;
    env.renderer().beginFrame();
    env.renderer().drawScene(running());
    env.renderer().endFrame();
    EXPECT_TRUE(env.renderer().saveScreenshot(std::string(out) + "/" + name));
  }

  // The game quit and started again on the same settings: the running
  // screen, the overlay, the profile and the game-wide state go; the profile
  // is read back from what was saved.
  void restart() {
    harness().director().reset();
    engine::drainCurrentPool();
    TeachLayer::TeachLayerRelease();
    Player::release();
    Game::gameRelease();
    Player::getInstance()->init();
    ASSERT_TRUE(harness().showScreen("title"));
  }

  // ---- the screens ----

  void toMapFromTitle() {
    ASSERT_NE(waitForScreen<startUILayer>(), nullptr);
    seconds(1.0f);
    if (Node* collect = harness().find("btn_award"); collect && shownOnScreen(collect)) {
      tap(collect, "daily reward");
      ASSERT_TRUE(waitFor([&] { return !harness().findOfType<NDayLoginUILayer>(); }, 4.0f)) << "the daily reward leaves";
    }
    tapTag(59, "play");
    // The opening cut-scene on a first play: a touch for each picture.
    for (int i = 0; i < 12 && !screen<BigMapUILayer>(); ++i) {
      seconds(0.5f);
      if (!screen<BigMapUILayer>() && !screen<startUILayer>()) tapAt({480, 320});
    }
    ASSERT_NE(waitForScreen<BigMapUILayer>(), nullptr) << "the map after the title";
    seconds(0.3f);
  }

  void openUpgrades() {
    ASSERT_NE(screen<BigMapUILayer>(), nullptr);
    tapName("btn_upLevel");
    ASSERT_NE(waitForScreen<uplevel>(), nullptr);
  }
  void upgradesToMap() {
    ASSERT_TRUE(waitFor([&] { return !stepShown(); }));
    seconds(1.2f);  // the tabs wake up after a page switch
    tapTag(46, "back to the map");
    ASSERT_NE(waitForScreen<BigMapUILayer>(), nullptr);
    seconds(0.3f);
  }

  // A stage marker on the map, scrolled into view as a player would.
  void tapMarker(int sn) {
    BigMapUILayer* map = screen<BigMapUILayer>();
    ASSERT_NE(map, nullptr);
    Node* marker = findByTag(map->getMapContainer(), sn);
    ASSERT_NE(marker, nullptr) << "marker " << sn;
    const float width = harness().director().getVisibleSize().width;
    for (int i = 0; i < 6; ++i) {
      const float x = centreOf(marker).x;
      if (x > 60 && x < width - 60) break;
      const float shift = std::clamp(width / 2 - x, -width / 3, width / 3);
      drag({width / 2, 300}, {width / 2 + shift, 300});
      seconds(1.0f);
    }
    tap(marker, "stage marker");
    ASSERT_NE(waitForScreen<BigWorldTipsLayer>(2.0f), nullptr) << "the dialog of " << sn;
    seconds(0.6f);
  }

  // From the map into the stage's loadout.
  configurationUILayer* toLoadout(int sn) {
    Player* player = Player::getInstance();
    const int cost = std::unique_ptr<TemplateScene>(TemplateMgr::getInstance()->get<TemplateScene>(sn))->costEnergy;
    // The energy comes back while a player waits; the test does not wait.
    if (player->getPlayerEnergy() < cost) player->setPlayerEnergy(Game::getInstance()->heroUnLock.playerEnergyMAX);
    tapMarker(sn);
    tapName("move");
    configurationUILayer* loadout = waitForScreen<configurationUILayer>();
    EXPECT_NE(loadout, nullptr) << "the loadout of " << sn;
    seconds(0.5f);
    return loadout;
  }
  Widget* slot(configurationUILayer* loadout, int grid, int index) {
    return dynamic_cast<Widget*>(loadout->getSlotRow(grid)->getChildren().at(static_cast<std::size_t>(index)));
  }

  // Buys the locked slot `index` of a row, tapping its lock and the offer's OK.
  void buySlot(configurationUILayer* loadout, int grid, int index) {
    Node* lock = slot(loadout, grid, index)->getChildByTag(configurationUILayer::kLockTag);
    ASSERT_NE(lock, nullptr) << "slot " << index << " of " << grid << " is locked";
    tap(lock, "slot lock");
    seconds(0.6f);
    tap(loadout->getRemind()->getOKButton(), "buy");
    seconds(0.6f);
    EXPECT_EQ(slot(loadout, grid, index)->getChildByTag(configurationUILayer::kLockTag), nullptr) << "bought";
  }

  // The offer a slot lock opens, turned down.
  void declineSlotOffer(configurationUILayer* loadout) {
    seconds(0.6f);
    ASSERT_TRUE(loadout->getRemind()->isVisible()) << "the lock's offer";
    tap(harness().find("btn_no"), "no, thanks");
    seconds(0.6f);
  }

  // "Ride out", the loading, the stage's weapon step when it has one, a win, the result, the map.
  void rideOutAndWin(configurationUILayer* loadout, int sn) {
    ASSERT_TRUE(waitFor([&] { return !stepShown(); })) << "a step still holds the loadout";
    tapTag(configurationUILayer::kBattleButton, "ride out");
    // A warning about an empty slot: ride out anyway.
    if (loadout->getRemind()->isVisible()) tap(loadout->getRemind()->getOKButton(), "ride out anyway");
    ASSERT_TRUE(waitFor([&] { return BattleLayer::getCurrentBattleLayer() != nullptr && !screen<configurationUILayer>(); },
                        8.0f))
        << "the battle of " << sn;
    seconds(0.5f);
    if (stepShown()) {
      ASSERT_EQ(step(), 41);
      // The window loses the focus meanwhile (another window came up): the
      // step must still be there to do.
      engine::defaultKeyDispatcher().dispatch("focus_lost");
      followStep(41);
      ASSERT_FALSE(HasFatalFailure());
      BattleLayer* battle = BattleLayer::getCurrentBattleLayer();
      ASSERT_NE(battle, nullptr);
      const float before = battle->getPlayTimespan();
      seconds(0.5f);
      EXPECT_GT(battle->getPlayTimespan(), before) << "the battle runs on after the weapon step";
    }
    BattleLayer* battle = BattleLayer::getCurrentBattleLayer();
    ASSERT_NE(battle, nullptr);
    Enemy* end = battle->getEndEnemy();
    ASSERT_NE(end, nullptr);
    if (end->getCreateTime() < Enemy::kNeverBorn) {
      battle->initSingleEnemy(end);
      end->setCreateTime(Enemy::kNeverBorn);
    }
    end->setHitPoints(0);
    end->knockout(nullptr);
    ASSERT_NE(waitForScreen<GameResultScene>(12.0f), nullptr) << "the result of " << sn;
    seconds(GameResultScene::kTapDelay + 0.2f);  // it takes no tap before
    tapAt({480, 320});
    ASSERT_NE(waitForScreen<BigMapUILayer>(), nullptr) << "back on the map after " << sn;
    seconds(0.3f);
    EXPECT_TRUE(passed(sn));
  }
  void playStage(int sn) {
    configurationUILayer* loadout = toLoadout(sn);
    ASSERT_NE(loadout, nullptr);
    ASSERT_FALSE(stepShown()) << "step " << step() << " at the loadout of " << sn;
    rideOutAndWin(loadout, sn);
  }

  static bool passed(int sn) {
    const std::vector<int>& rounds = Player::getInstance()->getPassedRounds();
    return std::find(rounds.begin(), rounds.end(), sn) != rounds.end();
  }

  ScreenEnvironment env{"wf-tutorial-road"};
  int emptyHoleFrames_ = 0;
};

TEST_P(TutorialRoadTest, AFreshProfileIsTaughtEveryStepThroughEarlyPurchasesAndAResetAndIsNeverTrapped) {
  Player* player = Player::getInstance();
  ASSERT_EQ(step(), 11);
  ASSERT_TRUE(harness().showScreen("title"));
  toMapFromTitle();
  ASSERT_FALSE(HasFatalFailure());

  // The upgrade screen: train the hero, then the weapons page and the rifle.
  openUpgrades();
  followStep(12);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(step(), 21);
  upgradesToMap();
  openUpgrades();
  followStep(22);
  if (GetParam().swapOntoTheRifle) {
    // This player leaves the rifle's step with the back key and comes back
    // by another page: the step waits for the weapons page.
    ASSERT_TRUE(waitFor([&] { return stepShown(); }));
    seconds(1.2f);
    engine::defaultKeyDispatcher().dispatch("back");
    ASSERT_NE(waitForScreen<BigMapUILayer>(), nullptr);
    seconds(0.3f);
    openUpgrades();
    seconds(1.0f);
    EXPECT_FALSE(stepShown());
    tapTag(15, "the items tab");
    seconds(1.5f);
    EXPECT_FALSE(stepShown()) << "the rifle's step over the items page";
    tapTag(14, "the weapons tab");
  } else {
    // This one spins the weapons round from inside the hole first.
    ASSERT_TRUE(waitFor([&] { return stepShown() && step() == 23; }));
    seconds(1.6f);
    const Vec2 hole = holeCentre();
    drag(hole, {hole.x + 160, hole.y});
    seconds(1.0f);
  }
  followStep(23);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(step(), 31);
  upgradesToMap();

  // The first stage brings a second gun.
  playStage(30045);
  ASSERT_FALSE(HasFatalFailure());

  // The second stage's loadout: the second gun dragged into the loadout,
  // then switched to in its battle.
  configurationUILayer* loadout = toLoadout(30035);
  ASSERT_NE(loadout, nullptr);
  const bool swap = GetParam().swapOntoTheRifle;
  if (!swap) {
    // This player backs out to the map at first, and comes again.
    ASSERT_TRUE(waitFor([&] { return stepShown(); }));
    engine::defaultKeyDispatcher().dispatch("back");
    ASSERT_NE(waitForScreen<BigMapUILayer>(), nullptr);
    EXPECT_FALSE(stepShown());
    EXPECT_EQ(step(), 31);
    seconds(0.3f);
    loadout = toLoadout(30035);
    ASSERT_NE(loadout, nullptr);
  } else {
    // This player's window is made narrower while the step is up, and wide
    // again: each frame meanwhile checks the hole.
    ASSERT_TRUE(waitFor([&] { return stepShown(); }));
    harness().director().setFrameSize(engine::Size(1024, 768));
    seconds(2.0f);
    harness().director().setFrameSize(GetParam().window);
    seconds(0.5f);
  }
  const Vec2 dropAt = centreOf(slot(loadout, configurationUILayer::kWeaponGrid, swap ? 0 : 1));
  followStep(31, &dropAt);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(player->getEquippedWeapons().size(), swap ? 1u : 2u);
  rideOutAndWin(loadout, 30035);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(step(), 51);

  // Items: buy the first.
  openUpgrades();
  followStep(52);
  if (GetParam().buySlotsEarly) {
    // This player quits with the medkit's step on the screen and starts the
    // game again: the step waits for the items page.
    ASSERT_TRUE(waitFor([&] { return stepShown() && step() == 53; }));
    restart();
    player = Player::getInstance();
    EXPECT_EQ(step(), 53) << "the tutorial goes on where it stopped";
    EXPECT_TRUE(passed(30035));
    toMapFromTitle();
    ASSERT_FALSE(HasFatalFailure());
    openUpgrades();
    seconds(1.0f);
    EXPECT_FALSE(stepShown());
    tapTag(15, "the items tab");
  }
  followStep(53);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(step(), 61);
  upgradesToMap();

  // The settings' reset, from the title: the progress goes, the tutorial stays where it was.
  tapName("btn_start");
  ASSERT_NE(waitForScreen<startUILayer>(), nullptr);
  seconds(1.0f);
  tapTag(7, "settings");
  seconds(0.8f);
  tapName("reset");
  seconds(0.8f);
  tapName("Button_ok");
  seconds(1.0f);
  EXPECT_TRUE(player->getPassedRounds().empty());
  EXPECT_EQ(step(), 61);
  toMapFromTitle();
  ASSERT_FALSE(HasFatalFailure());

  if (GetParam().buySlotsEarly) {
    // This player buys the gun and item slots on the way and rides on to the
    // fourth stage after the slot steps before coming back to the upgrade
    // screen: the coat is won back meanwhile, so the gear page's step is
    // taught; the slot steps whose stages were passed come at the next
    // loadouts, the bought ones ending unseen.
    for (int sn : {30045, 30035, 30036, 30037, 30039, 30040, 30041}) {
      SCOPED_TRACE(sn);
      loadout = toLoadout(sn);
      ASSERT_NE(loadout, nullptr);
      EXPECT_FALSE(stepShown()) << "step " << step() << " at " << sn;
      if (sn == 30045 || sn == 30036) {
        const bool gun = sn == 30045;
        player->moneyChange((gun ? 3001 : 1201) + 10);  // what a few more stages would have paid
        buySlot(loadout, gun ? configurationUILayer::kWeaponGrid : configurationUILayer::kItemGrid, gun ? 2 : 1);
        ASSERT_FALSE(HasFatalFailure());
      }
      rideOutAndWin(loadout, sn);
      ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_EQ(step(), 61);
    openUpgrades();
    followStep(62);
    followStep(63);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(step(), 71);
    upgradesToMap();
    // The gun slot is bought: its step ends unseen at the next loadout...
    loadout = toLoadout(30042);
    ASSERT_NE(loadout, nullptr);
    EXPECT_FALSE(stepShown());
    EXPECT_EQ(step(), 81);
    // ...and the gear slot's, its stage passed, comes at the one after.
    tapTag(configurationUILayer::kMapButton, "back to the map");
    ASSERT_NE(waitForScreen<BigMapUILayer>(), nullptr);
    seconds(0.3f);
    loadout = toLoadout(30042);
    ASSERT_NE(loadout, nullptr);
    followStep(81);
    ASSERT_FALSE(HasFatalFailure());
    declineSlotOffer(loadout);
    rideOutAndWin(loadout, 30042);
    ASSERT_FALSE(HasFatalFailure());
    // The item slot is bought: the last step ends unseen.
    loadout = toLoadout(30044);
    ASSERT_NE(loadout, nullptr);
    EXPECT_FALSE(stepShown());
  } else {
    // This one comes back to the upgrade screen at once: the coat is gone
    // with the reset, so the gear page's step ends unseen; then every slot
    // step is taught at its own stage.
    openUpgrades();
    followStep(62);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(stepShown()) << "step " << step() << " shown with no coat to upgrade";
    EXPECT_EQ(step(), 71);
    upgradesToMap();
    for (int sn : {30045, 30035, 30036, 30037, 30039, 30040, 30041, 30042, 30044}) {
      SCOPED_TRACE(sn);
      loadout = toLoadout(sn);
      ASSERT_NE(loadout, nullptr);
      const int taught = sn == 30040 ? 71 : sn == 30041 ? 81 : sn == 30044 ? 91 : 0;
      if (taught) {
        followStep(taught);
        ASSERT_FALSE(HasFatalFailure());
        declineSlotOffer(loadout);
      } else {
        EXPECT_FALSE(stepShown()) << "step " << step() << " at " << sn;
      }
      if (sn == 30044) break;
      rideOutAndWin(loadout, sn);
      ASSERT_FALSE(HasFatalFailure());
    }
  }
  // The tutorial is over, and the saved profile says so.
  EXPECT_FALSE(stepShown());
  EXPECT_EQ(step(), 0);
  EXPECT_EQ(player->getGuideSN(), 0);
  EXPECT_EQ(storedProfile()["GuideSN"].asInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(, TutorialRoadTest, ::testing::ValuesIn(kRoads),
                         [](const ::testing::TestParamInfo<Road>& road) { return std::string(road.param.name); });

}  // namespace

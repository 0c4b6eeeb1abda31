// The battle UI and the super skill over a small battle world: the aiming
// touch and what the battle layer hears of it, the weapon and item slots,
// the super-skill button, the pause rules and the keys; the super skill's
// phases, strokes, turn sound and cuts.
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/LuaHelper.h"
#include "common/SoundMgr.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/input/KeyDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/ActionManagerEx.h"
#include "engine/ui/UILayer.h"
#include "logic/Aiming.h"
#include "logic/BladeTrail.h"
#include "logic/ChargeProgress.h"
#include "logic/Item.h"
#include "logic/Player.h"
#include "logic/SuperSkillLayer.h"
#include "logic/TeachLayer.h"
#include "logic/Weapon.h"
#include "logic/UI/BattleUILayer.h"
#include "logic/UI/BattleUILayerDelegate.h"
#include "logic/UI/Game.h"
#include "logic/UI/PauseUILayer.h"
#include "support/BattleFixture.h"

using engine::Vec2;

namespace {

constexpr int kWeaponA = 40801, kWeaponB = 40802;
constexpr int kItem = 43801, kItemSkill = 50801;

// Keys each record by the member name its number is looked up under, so the battle finds them as
// it would find real data. Record 1 carries three sound paths, and the tests count two of them
// later with played(), which compares the names exactly.
Json::Value records() {
  Json::Value r(Json::objectValue);
  Json::Value game = battle_fixture::record(1);
  game["ChangUIAudio"] = "sound/click.wav";
  game["SuperSkillBladeAudio"] = "sound/hit.wav";
  game["SuperSkillBtnAudio"] = "sound/coin.wav";
  r["1.js"] = game;
  for (int sn : {kWeaponA, kWeaponB}) {
    Json::Value w = battle_fixture::record(sn);
    w["IconPath"] = sn == kWeaponA ? "icon/weapon/six_shooter.png" : "icon/weapon/scattergun.png";
    r[TemplateMgr::memberName(sn)] = w;
  }
  Json::Value item = battle_fixture::record(kItem);
  item["IconPath"] = "icon/item/medkit.png";
  item["ItemSkill"] = kItemSkill;
  r[TemplateMgr::memberName(kItem)] = item;
  Json::Value skill = battle_fixture::record(kItemSkill);
  skill["FocusTargetType"] = 1;
  r[TemplateMgr::memberName(kItemSkill)] = skill;
  return r;
}

// What the battle layer hears from the UI.
struct Recorder : BattleUILayerDelegate {
  // Calls are kept in order and pile up until a test clears them. The tests compare the whole
  // list, so one callback too many fails them just as a missing one does.
  std::vector<std::string> calls;
  Vec2 lastAim;
  void onAimingChanged(BattleUILayer*, Aiming* a) override {
    calls.push_back("changed");
    lastAim = a->getAimPosition();
  }
  void onAimingShown(BattleUILayer*, Aiming*) override { calls.push_back("shown"); }
  void onAimingHiden(BattleUILayer*, Aiming*) override { calls.push_back("hidden"); }
  void onSuperSkillButtionClicked(BattleUILayer*) override { calls.push_back("super"); }
};

class BattleUITest : public ::testing::Test {
 protected:
  // The resource root comes first because the atlas and the armature below are loaded by relative
  // name. The world receives the records before Player, SoundMgr and Game are brought up, and the
  // hero is added last, when all of them stand.
  void SetUp() override {
    engine::FileUtils::getInstance()->setResourceRoot(WF_TEST_RES_DIR);
    audio_ = engine::AudioEngine::init(engine::AudioEngine::Backend::Null)->getNullBackend();
    renderer_ = engine::Renderer::createOffscreen(960, 640);
    world_ = std::make_unique<BattleFixture>(records());
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("vorn0.plist"));
    engine::ArmatureDataManager::getInstance()->addArmatureFileInfo("armature/moxing/chilun.ExportJson");
    Player::getInstance()->init();
    SoundMgr::getInstance();
    Game::getInstance();
    hero_ = world_->addHero();
  }
  void TearDown() override {
    // ui_ is a bare pointer to a node held by the scene, so it is dropped before the world that
    // holds that scene goes. The world is torn down while the singletons still exist; the renderer
    // and the audio engine, which its nodes may use, go after it.
    ui_ = nullptr;
    world_.reset();
    engine::ui::ActionManagerEx::destroyInstance();
    TeachLayer::TeachLayerRelease();
    SoundMgr::purge();
    Player::release();
    Game::gameRelease();
    renderer_.reset();
    engine::AudioEngine::end();
  }

  // The UI over the battle, with `weapons` and one item carried.
  void showUI(int weapons = 2, bool withItem = true) {
    // The hero's lists are filled before the UI is created, so the UI finds them whenever it reads
    // its slots. The first weapon is kWeaponA and a later one kWeaponB; two is the largest count
    // that gives distinct weapons.
    for (int i = 0; i < weapons; ++i) {
      Weapon* weapon = buildRecord<Weapon>(i == 0 ? kWeaponA : kWeaponB);
      weapon->init();
      hero_->getWeapons().pushBack(weapon);
      world_->layer()->addChild(weapon);
      // buildRecord() hands over a reference of its own. The hero's list and the battle layer now
      // hold the weapon, so the builder's share is given back here; without that the weapon would
      // outlive the world.
      weapon->release();
    }
    if (withItem) {
      Item* item = buildRecord<Item>(kItem);
      // One use is all the item gets, which is what lets the item test see the slot run empty
      // after a single key press.
      item->setUseTime(1);
      hero_->getItems().pushBack(item);
      item->release();
    }
    ui_ = BattleUILayer::create();
    // A fatal assertion returns from the function it stands in, so showUI() has to stay void and
    // passes the layer on through ui_ instead of returning it.
    ASSERT_NE(ui_, nullptr);
    ui_->setBattleUILayerDelegate(&recorder_);
    // The UI is a sibling of the battle layer, not its child, at order 5. The super-skill tests
    // put their layer into the same parent at order 4, just beneath it.
    world_->layer()->getParent()->addChild(ui_, 5);
    world_->step();
  }
  SceneHarness& h() { return world_->harness(); }
  // Counts the log lines that start with the given sound. The space after the name keeps a longer
  // name with the same beginning from being counted. The count runs from the start of the test, so
  // a second check in one test sees the earlier plays too.
  int played(const std::string& name) const {
    return static_cast<int>(std::count_if(audio_->record().begin(), audio_->record().end(), [&](const std::string& l) {
      return l.rfind("effect play " + name + " ", 0) == 0;
    }));
  }

  engine::NullAudioBackend* audio_ = nullptr;
  std::unique_ptr<engine::Renderer> renderer_;
  std::unique_ptr<BattleFixture> world_;
  Hero* hero_ = nullptr;
  BattleUILayer* ui_ = nullptr;
  // Held by value in the fixture, so it is still alive while TearDown() takes the UI apart and the
  // UI still points to it as its delegate.
  Recorder recorder_;
};

}  // namespace

TEST_F(BattleUITest, OneFingerAimsAndACancelEndsTheAim) {
  showUI();
  Aiming* aiming = ui_->getAiming();
  ASSERT_NE(aiming, nullptr);
  EXPECT_FALSE(aiming->isVisible());
  // A value that a new aim must wipe: without it the check for an empty ring below would pass on a
  // ring that had simply never been filled.
  aiming->getChargeProgress()->setPercentage(80);  // left from an earlier charge

  h().down(500, 300, 1);
  EXPECT_TRUE(ui_->getIsAim());
  EXPECT_TRUE(aiming->isVisible());
  EXPECT_EQ(aiming->getChargeProgress()->getPercentage(), 0.0f) << "every aim starts with an empty ring";
  EXPECT_EQ(recorder_.calls, (std::vector<std::string>{"shown", "changed"}));

  // A second finger neither moves nor ends the aim.
  h().down(700, 200, 2);
  h().move(710, 210, 2);
  h().up(710, 210, 2);
  EXPECT_TRUE(ui_->getIsAim());
  // Still the two calls of the first finger: down, move and lift of finger 2 added nothing,
  // because the aim follows the one touch id that began it.
  EXPECT_EQ(recorder_.calls.size(), 2u);

  h().move(520, 320, 1);
  EXPECT_EQ(recorder_.calls.back(), "changed");
  EXPECT_EQ(aiming->getPosition(), Vec2(520, 320));

  // Cancelled by the system: the aim ends as a lift would.
  h().director().getTouchDispatcher().touchesCancelled({{1, engine::TouchPoint(520, 320)}});
  EXPECT_FALSE(ui_->getIsAim());
  EXPECT_FALSE(aiming->isVisible());
  EXPECT_EQ(recorder_.calls.back(), "hidden");
  // The tracked id has to be given up along with the aim. If it stayed at 1, finger 3 below would
  // count as a second finger and be ignored.
  EXPECT_EQ(ui_->getTrackedTouch(), BattleUILayer::kNoTouch);
  h().down(300, 300, 3);
  EXPECT_TRUE(ui_->getIsAim()) << "and a new aim is taken";
}

TEST_F(BattleUITest, TouchesOnControlsDoNotAim) {
  showUI();
  engine::ui::Widget* icon = ui_->getWeaponIcon(1);
  ASSERT_NE(icon, nullptr);
  // The box is taken in world coordinates, the same ones the tap uses, so its centre hits the icon
  // wherever the layout puts the slot.
  const engine::Rect box = icon->getWorldBoundingBox();
  h().tap(box.getMidX(), box.getMidY());
  // An empty list shows that the icon took the touch for itself: had it also reached the aiming
  // code, "shown" and "changed" would stand here.
  EXPECT_TRUE(recorder_.calls.empty());
  EXPECT_EQ(hero_->getCurrentWeaponIndex(), 1) << "the tap switched the weapon";
}

TEST_F(BattleUITest, SlotsSitOnTheirBoards) {
  showUI();
  world_->step();
  renderer_->drawScene(h().director().getRunningScene());
  // Set the variable to a file path to keep a picture of the layout; unset, the test checks the
  // rectangles alone.
  if (const char* shot = std::getenv("WF_BATTLE_UI_SHOT")) {
    EXPECT_TRUE(renderer_->saveScreenshot(shot));
  }
  // Full containment, with shared edges allowed: an icon that sticks out on one side fails even if
  // most of it lies on the board.
  const auto inside = [](const engine::Rect& inner, const engine::Rect& outer) {
    return inner.getMinX() >= outer.getMinX() && inner.getMaxX() <= outer.getMaxX() &&
           inner.getMinY() >= outer.getMinY() && inner.getMaxY() <= outer.getMaxY();
  };
  const engine::Rect weapons = ui_->getInnerLayer()->getWidgetByName("img_weapon_board")->getWorldBoundingBox();
  const engine::Rect items = ui_->getInnerLayer()->getWidgetByName("img_item_board")->getWorldBoundingBox();
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(inside(ui_->getWeaponIcon(i)->getWorldBoundingBox(), weapons)) << i;
  EXPECT_TRUE(inside(ui_->getItemIcon(0)->getWorldBoundingBox(), items));
}

TEST_F(BattleUITest, WeaponSlotsSwitchAndMarkTheWeaponInHand) {
  showUI();
  // The mark is a sibling of the icon under the slot's parent, found by the name "hight_light".
  // The spelling has to match the layout, since an unknown name would give no node to ask.
  const auto lit = [this](int i) {
    return ui_->getWeaponIcon(i)->getParent()->getChildByName("hight_light")->isVisible();
  };
  EXPECT_TRUE(lit(0));
  EXPECT_FALSE(lit(1));
  EXPECT_TRUE(ui_->selectWeapon(1));
  EXPECT_EQ(hero_->getCurrentWeaponIndex(), 1);
  EXPECT_FALSE(lit(0));
  EXPECT_TRUE(lit(1));
  // Two weapons are carried, so index 2 is past the end and is refused with false instead of
  // changing the weapon in hand.
  EXPECT_FALSE(ui_->selectWeapon(2)) << "no third slot";
  // The keys do the same.
  EXPECT_TRUE(engine::defaultKeyDispatcher().dispatch("1"));
  EXPECT_EQ(hero_->getCurrentWeaponIndex(), 0);
}

TEST_F(BattleUITest, AnItemWorksOncePerBattle) {
  showUI();
  engine::ui::Widget* icon = ui_->getItemIcon(0);
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(engine::defaultKeyDispatcher().dispatch("q"));
  EXPECT_FALSE(icon->isVisible());
  // The icon also lets go of the object attached to it, so a spent slot keeps no hold on an item
  // the hero no longer carries.
  EXPECT_EQ(icon->getUserObject(), nullptr);
  EXPECT_TRUE(hero_->getItems().empty());
  EXPECT_FALSE(ui_->useItemSlot(0)) << "spent";
  EXPECT_FALSE(ui_->useItemSlot(1)) << "no second slot";
}

TEST_F(BattleUITest, SuperSkillButtonOpensAtHalfPower) {
  showUI(1, false);
  hero_->setMaxPowerValue(100);
  const auto button = [this] { return ui_->getInnerLayer()->getWidgetByName("superskill"); };
  // Half of the maximum of 100 is 50, so 49 and 50 are the two sides of the limit. A frame is run
  // after each change before the button is read.
  hero_->setPowerValue(49);
  world_->step();
  EXPECT_FALSE(button()->isTouchEnabled());
  EXPECT_FALSE(ui_->pressSuperSkill());
  hero_->setPowerValue(50);
  world_->step();
  EXPECT_TRUE(button()->isTouchEnabled());
  EXPECT_TRUE(engine::defaultKeyDispatcher().dispatch("space"));
  // One "super" in all: the press refused at 49 was not reported to the battle, and the key went
  // through once.
  EXPECT_EQ(recorder_.calls, (std::vector<std::string>{"super"}));
  EXPECT_EQ(played("sound/coin.wav"), 1);
}

TEST_F(BattleUITest, PauseIsRefusedDuringTheSuperSkillAndTheKeysOpenAndCloseIt) {
  showUI(1, false);
  world_->layer()->setIsInSuperSkillState(true);
  EXPECT_FALSE(ui_->openPause());
  engine::defaultKeyDispatcher().dispatch("back");
  EXPECT_EQ(ui_->getPauseLayer(), nullptr);
  world_->layer()->setIsInSuperSkillState(false);

  // A held aim ends with the pause.
  h().down(500, 300, 1);
  engine::defaultKeyDispatcher().dispatch("focus_lost");
  ASSERT_NE(ui_->getPauseLayer(), nullptr);
  EXPECT_FALSE(ui_->getIsAim());
  EXPECT_FALSE(ui_->openPause()) << "one panel at a time";
  engine::defaultKeyDispatcher().dispatch("1");  // the panel holds the battle keys
  EXPECT_EQ(hero_->getCurrentWeaponIndex(), 0);
  // The panel exists at once, but the director is checked for its pause after 0.6 seconds, which
  // leaves the opening time to run. Closing needs no such wait: the checks after "back" follow
  // without a frame between.
  h().stepSeconds(0.6f);
  EXPECT_TRUE(h().director().isPaused());
  engine::defaultKeyDispatcher().dispatch("back");
  EXPECT_FALSE(h().director().isPaused());
  EXPECT_EQ(ui_->getPauseLayer(), nullptr);

  // Once the battle ends (the UI hidden, its touches off) nothing pauses it.
  ui_->setVisible(false);
  ui_->setTouchEnabled(false);
  EXPECT_FALSE(ui_->openPause());
}

TEST_F(BattleUITest, ClosingThePauseFromTheBattleResumesIt) {
  showUI(1, false);
  ASSERT_TRUE(ui_->openPause());
  h().stepSeconds(0.6f);
  // Closes the panel by a direct call instead of the "back" key. The director must be running
  // again afterwards, or the battle would stay frozen with no panel left to release it.
  ui_->closePause();
  EXPECT_FALSE(h().director().isPaused());
  EXPECT_EQ(ui_->getPauseLayer(), nullptr);
}

// --- The super skill ---

class SuperSkillTest : public BattleUITest {
 protected:
  // The base set-up has to run first, because the hero and the world used below come from it. The
  // script makes superskill_damage return 40 for whatever attack it is given, so cuts do not
  // depend on the hero's record.
  void SetUp() override {
    BattleUITest::SetUp();
    LuaHelper::getInstance()->runScript("function superskill_damage(attack) return 40 end", "test.lua");
    // Set before the layer is created and given the battle: its time span is already read as 30 *
    // 100 = 3000 ms before start() is called.
    hero_->setMaxPowerValue(30);  // 3 seconds of slashing
    layer_ = SuperSkillLayer::create();
    ASSERT_NE(layer_, nullptr);
    layer_->setBattleLayer(world_->layer());
    world_->layer()->getParent()->addChild(layer_, 4);
    world_->step();
  }
  // A stroke through `points`, one move a frame.
  void stroke(const std::vector<Vec2>& points, int id = 0) {
    // Needs at least one point. Each move gets a frame of its own so that the layer sees the path
    // piece by piece; several moves within one frame could be taken as a single jump.
    h().down(points.front().x, points.front().y, id);
    for (std::size_t i = 1; i < points.size(); ++i) {
      h().move(points[i].x, points[i].y, id);
      world_->step();
    }
    h().up(points.back().x, points.back().y, id);
  }
  // The battle's flag is raised before start(), in the order the phases test uses too. The 3.1
  // seconds carry the layer through its intro, so callers can begin a stroke at once.
  void startSlashing() {
    world_->layer()->setIsInSuperSkillState(true);
    layer_->start();
    h().stepSeconds(3.1f);
    ASSERT_TRUE(layer_->isSlashing());
  }
  // Gives steps + 1 points, both ends included; steps must be at least 1, as it is the divisor.
  // From (500, 360) to (700, 240) in 20 steps, each move goes 10 right and 6 down.
  static std::vector<Vec2> line(Vec2 from, Vec2 to, int steps) {
    std::vector<Vec2> points;
    for (int i = 0; i <= steps; ++i) points.push_back(from.lerp(to, static_cast<float>(i) / static_cast<float>(steps)));
    return points;
  }

  SuperSkillLayer* layer_ = nullptr;
};

TEST_F(SuperSkillTest, PhasesFreezeTheBattleThenSlashForMaxPowerTimesAHundred) {
  EXPECT_FLOAT_EQ(layer_->getTimespan(), 3000.0f);
  Enemy* enemy = world_->addEnemy(Vec2(600, 300));
  world_->layer()->setIsInSuperSkillState(true);
  layer_->start();
  world_->step();
  EXPECT_TRUE(world_->layer()->isPaused()) << "the intro freezes the battle";
  EXPECT_TRUE(enemy->isPaused() && hero_->isPaused()) << "and its fighters";
  EXPECT_EQ(hero_->getHeroActionState(), EHAS_SuperSkill);
  EXPECT_FALSE(layer_->isSlashing());
  h().stepSeconds(1.5f);
  // The banner is on screen, the portrait sliding in; set the variable to a
  // PNG path to look at it.
  renderer_->drawScene(h().director().getRunningScene());
  if (const char* shot = std::getenv("WF_SUPERSKILL_SHOT")) {
    EXPECT_TRUE(renderer_->saveScreenshot(shot));
  }
  // The point is given in design coordinates and turned into a pixel of the render target, so the
  // check holds if the two sizes differ.
  const Vec2 mid = renderer_->designToTarget(Vec2(900, 320));
  EXPECT_GT(renderer_->readPixel(static_cast<int>(mid.x), static_cast<int>(mid.y)).a, 0) << "the banner is drawn";
  // With the frame and the 1.5 seconds before, this makes about 3.1 seconds since start(), past
  // the end of the intro. The next 3.0 seconds use up the slashing time and the 2.1 after them the
  // closing banner.
  h().stepSeconds(1.6f);
  EXPECT_TRUE(layer_->isSlashing());
  EXPECT_FALSE(world_->layer()->isPaused());
  EXPECT_FALSE(enemy->isPaused() || hero_->isPaused()) << "the fighters move again while the blade cuts";
  h().stepSeconds(3.0f);
  EXPECT_FALSE(layer_->isSlashing()) << "3 seconds for a maximum power of 30";
  h().stepSeconds(2.1f);
  EXPECT_FALSE(world_->layer()->getIsInSuperSkillState()) << "the closing banner hands the battle back";
  EXPECT_FALSE(world_->layer()->isPaused());
  // A fighter left paused takes hits but never a buff's damage.
  EXPECT_FALSE(enemy->isPaused() || hero_->isPaused()) << "the fighters are handed back too";
  EXPECT_EQ(hero_->getHeroActionState(), EHAS_Idle);
}

TEST_F(SuperSkillTest, StrokesCutWhatTheyCrossAndRingOnceAtAV) {
  Enemy* enemy = world_->addEnemy(Vec2(600, 300));
  const float before = enemy->getHitPoints();
  startSlashing();
  // Straight across the enemy: cut, no ring.
  stroke(line(Vec2(500, 360), Vec2(700, 240), 20));
  // The swipe's middle point is (600, 300), exactly where the enemy stands. One more frame after
  // the lift lets the last piece of the stroke take effect before the hit points are read.
  world_->step();
  EXPECT_LT(enemy->getHitPoints(), before);
  EXPECT_EQ(played("sound/hit.wav"), 0);
  // A trail was drawn and is taken down once the finger lifts.
  world_->step(120);
  for (BladeTrail* blade : layer_->getBlades()) EXPECT_TRUE(blade->getPath().empty());

  // A V far from the enemy: one ring at the corner.
  std::vector<Vec2> v = line(Vec2(100, 500), Vec2(200, 400), 10);
  const std::vector<Vec2> up = line(Vec2(200, 400), Vec2(300, 500), 10);
  // The corner (200, 400) ends the first line and begins the second, so it is skipped here. Twice
  // in a row it would make a move of no length, which has no direction to compare. The turn itself
  // is from down-right to up-right, 90 degrees.
  v.insert(v.end(), up.begin() + 1, up.end());
  stroke(v);
  EXPECT_EQ(played("sound/hit.wav"), 1);
}

TEST_F(SuperSkillTest, EachStrokeCutsFromWhereItBegan) {
  Enemy* enemy = world_->addEnemy(Vec2(600, 300));
  const float before = enemy->getHitPoints();
  startSlashing();
  // The first stroke ends left of the enemy; the next begins right of it.
  // A ray joining the two would cut the enemy on a line never swiped.
  stroke(line(Vec2(400, 300), Vec2(500, 300), 10));
  stroke(line(Vec2(720, 300), Vec2(760, 300), 10));
  world_->step();
  // The gap between the strokes runs from x = 500 to x = 720 at the enemy's own height, so a
  // joining ray would pass through x = 600. Unchanged hit points prove that none was cast.
  EXPECT_EQ(enemy->getHitPoints(), before);
}

TEST_F(SuperSkillTest, ForceEndLeavesAtOnce) {
  startSlashing();
  // forceEnd() takes the layer out of its parent, which may hold the last reference. This one
  // keeps the object alive for the checks that follow.
  engine::RefPtr<SuperSkillLayer> keep(layer_);
  layer_->forceEnd();
  EXPECT_EQ(layer_->getParent(), nullptr);
  EXPECT_FALSE(world_->layer()->getIsInSuperSkillState());
  EXPECT_EQ(hero_->getHeroActionState(), EHAS_Idle);
  h().stepSeconds(4.0f);  // the pending end never comes
}

TEST_F(BattleUITest, AHeldAimTakesUpAgainAfterTheSuperSkill) {
  showUI(1, false);
  h().down(600, 300, 1);
  world_->layer()->setIsInSuperSkillState(true);
  world_->step(3);
  // The first touch has already reported its own "shown" and "changed"; they are cleared so that
  // the list below holds nothing but what the return from the super skill causes.
  recorder_.calls.clear();
  world_->layer()->setIsInSuperSkillState(false);
  world_->step();
  // The hero was left idle by the super skill: the held finger readies him again.
  EXPECT_EQ(recorder_.calls, (std::vector<std::string>{"shown", "changed"}));
  world_->step(3);
  // Further frames add nothing: the aim is taken up when the state ends, not anew on every frame
  // the finger stays down.
  EXPECT_EQ(recorder_.calls.size(), 2u) << "once";
}


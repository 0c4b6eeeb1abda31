// The loadout with the shipped layouts and data: dragging weapons, equipment
// and item stacks into slots and back, swaps, cancelled drags, locked slots,
// slot purchases at the edge of money, the slot counts raised on entry, the
// battle warnings and a start that charges the energy once.
#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <memory>
#include <string>

#include "common/SoundMgr.h"
#include "engine/app/Scene.h"
#include "engine/app/ScreenRegistry.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Renderer.h"
#include "engine/ui/ActionManagerEx.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UIHelper.h"
#include "logic/Player.h"
#include "logic/TeachLayer.h"
#include "logic/UI/Game.h"
#include "logic/UI/configurationUILayer.h"
#include "logic/UI/configurationUILayer_remind.h"
#include "logic/UI/money_not_enough.h"
#include "support/GameServices.h"
#include "support/SceneHarness.h"
#include "support/ScreenEnvironment.h"
#include "support/StoredProfile.h"
#include "support/TempDir.h"
#include "template/TemplateMgr.h"
#include "template/TemplateScene.h"
#include "template/TemplateWeapon.h"

namespace fs = std::filesystem;
using engine::ui::UIHelper;
using engine::ui::Widget;

namespace {

// Each loadout here is opened for this stage. The same number must come back as the battle
// argument, and its TemplateScene supplies the energy cost, so a replacement has to exist in the
// templates with a costEnergy above zero.
constexpr int kStage = 30045;

// What the battle button leads to in these tests.
class BattleStandIn : public engine::Scene {
 public:
  // The create() used by the "battle" factory has to build this type and not a plain Scene,
  // because the energy test recognises the running scene by a dynamic_cast to BattleStandIn.
  WF_CREATE_FUNC(BattleStandIn)
  const char* getClassName() const override { return "BattleStandIn"; }
};

// Runs the real loadout screen against the player singleton and the stored profile. Tests change
// the player first, call show() to build a screen from that state, drive it with touches, then
// compare three views of the result: the icons' parents, the player's lists and the saved JSON.
class LoadoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come first: harness_ is borrowed from this environment, and the calls below use the
    // templates and the player.
    env_ = std::make_unique<ScreenEnvironment>("wf-loadout");
    ASSERT_TRUE(env_->ready());
    harness_ = &env_->harness();
    ASSERT_NE(TemplateMgr::getInstance(), nullptr);
    Player* player = Player::getInstance();
    // The tests lean on this profile: getWeapons().front() is the rifle, and getItems().front() is
    // the medkit.
    player->init();  // the shipped starting profile: the rifle, equipped
    player->setGuideSN(0);
    // Energy regenerates from here on, not since the epoch.
    player->setTimeRecord(static_cast<long>(engine::Clock::wallSeconds()));
    SoundMgr::getInstance();
    // The factory captures this fixture, so it may only run while the current test is alive; each
    // SetUp() registers it again for its own instance.
    engine::screens::add("battle", [this](const std::string& argument) -> engine::Scene* {
      ++battles_;
      battleArgument_ = argument;
      return BattleStandIn::create();
    });
  }
  void TearDown() override {
    // The services are released while the environment still stands. After env_.reset() the
    // harness_ pointer is stale and must not be used.
    releaseGameServices();
    env_.reset();
  }

  // Owns one more weapon (the second of the catalogue) at level 1.
  static Weapon* ownSecondWeapon() {
    Weapon* weapon = TemplateMgr::getInstance()->get<Weapon>(Game::getInstance()->allWeapons.at(1));
    weapon->init();
    Player::getInstance()->addWeapon(weapon);
    // Gives up the reference held here once the player has the weapon. The returned pointer is
    // borrowed and is good only as long as the player keeps the weapon.
    weapon->release();
    return weapon;
  }
  static Equipment* ownEquipment() {
    Equipment* equipment = TemplateMgr::getInstance()->get<Equipment>(Game::getInstance()->allEquips.at(0));
    equipment->init();
    Player::getInstance()->addEquipment(equipment);
    equipment->release();
    return equipment;
  }

  // Builds a new screen from the player's current state and replaces the running one. Icons and
  // slots fetched before the call belong to the old screen and must be looked up again.
  configurationUILayer* show() {
    engine::Scene* scene = configurationUILayer::createScene(kStage);
    // EXPECT with an explicit return, because ASSERT_NE cannot be used in a function that returns
    // a value.
    EXPECT_NE(scene, nullptr);
    if (!scene) return nullptr;
    harness_->show(scene);
    harness_->stepSeconds(0.2f);
    return screen();
  }
  // Finds the loadout as the first child of the running scene. The result is null when no scene
  // runs, when it has no children, or when that child is of another type.
  configurationUILayer* screen() {
    engine::Scene* scene = harness_->director().getRunningScene();
    return scene && !scene->getChildren().empty() ? dynamic_cast<configurationUILayer*>(scene->getChildren().front())
                                                  : nullptr;
  }
  // Counts slots from 0 and looks them up on the current screen at each call, so a loadout must be
  // showing.
  Widget* slot(int grid, int index) {
    return dynamic_cast<Widget*>(screen()->getSlotRow(grid)->getChildren().at(static_cast<std::size_t>(index)));
  }
  static engine::Vec2 centreOf(const engine::Node* node) {
    // The world box is used because touches are given in world positions, while a node's own
    // position is relative to its parent.
    const engine::Rect box = node->getWorldBoundingBox();
    return {box.getMidX(), box.getMidY()};
  }
  // A finger from `from` to `to`, lifted there (or the touch cancelled).
  void drag(engine::Vec2 from, engine::Vec2 to, bool cancel = false) {
    harness_->down(from.x, from.y);
    harness_->step();
    for (int i = 1; i <= 8; ++i) {
      // Eight equal moves with a frame after each, so the screen sees a travelling finger and not
      // a jump. From x = 100 to x = 500 the moves land on 150, 200 and so on, and the eighth is
      // exactly 500.
      harness_->move(from.x + (to.x - from.x) * static_cast<float>(i) / 8, from.y + (to.y - from.y) * static_cast<float>(i) / 8);
      harness_->step();
    }
    // A cancel takes the place of the lift, so up() must not follow it; the two endings exclude
    // each other.
    if (cancel) harness_->director().getTouchDispatcher().touchesCancelled({{0, engine::TouchPoint(to.x, to.y)}});
    else harness_->up(to.x, to.y);
    harness_->stepSeconds(0.5f);
  }
  void drag(const engine::Node* what, const engine::Node* where, bool cancel = false) {
    // Both centres are read before the finger goes down, so the path stays fixed even if the
    // dragged icon changes parent on the way.
    drag(centreOf(what), centreOf(where), cancel);
  }
  void tap(const engine::Node* widget) {
    // A failed ASSERT leaves only this helper; the calling test goes on after it.
    ASSERT_NE(widget, nullptr);
    const engine::Vec2 c = centreOf(widget);
    harness_->tap(c.x, c.y);
    harness_->step();
  }
  // Keeps the player's order, so comparing with this list checks the order of the weapons as well
  // as which ones are equipped.
  static std::vector<int> equippedWeapons() {
    std::vector<int> sns;
    for (const Weapon* weapon : Player::getInstance()->getEquippedWeapons()) sns.push_back(weapon->getSN());
    return sns;
  }
  static std::vector<int> stored(const char* list) {
    std::vector<int> sns;
    // The named copy keeps the JSON alive for the whole loop; iterating over storedProfile()[list]
    // directly would leave a reference into a destroyed temporary. Being const, a missing list
    // reads as empty and is not inserted.
    const Json::Value root = storedProfile();
    for (const Json::Value& e : root[list]) sns.push_back(e["SN"].asInt());
    return sns;
  }

  std::unique_ptr<ScreenEnvironment> env_;
  // Borrowed from env_, set in SetUp() and invalid once env_ is reset.
  SceneHarness* harness_ = nullptr;
  // Counts runs of the "battle" factory, not presses of the button, so a refused start leaves it
  // unchanged.
  int battles_ = 0;
  std::string battleArgument_;
};

TEST_F(LoadoutTest, WeaponsAreEquippedReplacedSwappedAndUnequippedByDragging) {
  Player* player = Player::getInstance();
  // Set before show() so that the third slot is not locked; the hero's base count alone would
  // leave it so.
  player->setMaxWeaponCount(3);
  Weapon* rifle = player->getWeapons().front();
  Weapon* second = ownSecondWeapon();
  show();
  Widget* secondIcon = screen()->iconOf(second);
  ASSERT_NE(secondIcon, nullptr);
  EXPECT_EQ(screen()->iconOf(rifle)->getParent(), slot(configurationUILayer::kWeaponGrid, 0)) << "equipped: in its slot";

  // Grid to an empty slot: equipped and saved, its cell gone from the grid.
  drag(secondIcon, slot(configurationUILayer::kWeaponGrid, 1));
  EXPECT_EQ(equippedWeapons(), (std::vector<int>{rifle->getSN(), second->getSN()}));
  EXPECT_EQ(stored("EquippedWeapons"), equippedWeapons());
  EXPECT_EQ(secondIcon->getParent(), slot(configurationUILayer::kWeaponGrid, 1));

  // Slot to slot: a swap, and the battle's order follows it, saved.
  drag(secondIcon, slot(configurationUILayer::kWeaponGrid, 0));
  EXPECT_EQ(secondIcon->getParent(), slot(configurationUILayer::kWeaponGrid, 0));
  EXPECT_EQ(screen()->iconOf(rifle)->getParent(), slot(configurationUILayer::kWeaponGrid, 1));
  EXPECT_EQ(equippedWeapons(), (std::vector<int>{second->getSN(), rifle->getSN()}));
  EXPECT_EQ(stored("EquippedWeapons"), equippedWeapons());
  // The next visit shows them where they were put.
  show();
  EXPECT_EQ(screen()->iconOf(second)->getParent(), slot(configurationUILayer::kWeaponGrid, 0));
  EXPECT_EQ(screen()->iconOf(rifle)->getParent(), slot(configurationUILayer::kWeaponGrid, 1));
  // The second show() built new icons, so the pointer from the first screen is replaced before it
  // is used again.
  secondIcon = screen()->iconOf(second);

  // A cancelled drag puts the icon back where it came from.
  drag(centreOf(secondIcon), {480, 300}, true);
  // The finger ends at the same point as in the next drag, which does unequip. Only the cancel
  // differs, so this shows that a cancel is not treated as a drop.
  EXPECT_EQ(secondIcon->getParent(), slot(configurationUILayer::kWeaponGrid, 0));
  EXPECT_EQ(equippedWeapons().size(), 2u);

  // Out of the slots: back to its cell and unequipped.
  drag(centreOf(secondIcon), {480, 300});
  EXPECT_EQ(equippedWeapons(), (std::vector<int>{rifle->getSN()}));
  EXPECT_EQ(stored("EquippedWeapons"), equippedWeapons());
  EXPECT_NE(secondIcon->getParent(), slot(configurationUILayer::kWeaponGrid, 0));
  EXPECT_TRUE(dynamic_cast<Widget*>(secondIcon->getParent())->isVisible());

  // Grid onto the rifle's slot: the rifle goes home, the other rides.
  drag(secondIcon, slot(configurationUILayer::kWeaponGrid, 1));
  EXPECT_EQ(equippedWeapons(), (std::vector<int>{second->getSN()}));
  EXPECT_EQ(secondIcon->getParent(), slot(configurationUILayer::kWeaponGrid, 1));

  // Grid onto the first of two full slots: the newcomer leads in the battle too.
  drag(screen()->iconOf(rifle), slot(configurationUILayer::kWeaponGrid, 0));
  Weapon* third = TemplateMgr::getInstance()->get<Weapon>(Game::getInstance()->allWeapons.at(2));
  third->init();
  player->addWeapon(third);
  third->release();
  // The third weapon was added after the current screen was built, so a new screen is needed to
  // have an icon for it.
  show();
  drag(screen()->iconOf(third), slot(configurationUILayer::kWeaponGrid, 0));
  // Before the drop the slots held the rifle and the second weapon. Removing the rifle and
  // appending the newcomer would give {second, third}; the expected {third, second} shows that the
  // list follows the slots.
  EXPECT_EQ(equippedWeapons(), (std::vector<int>{third->getSN(), second->getSN()}));
  EXPECT_EQ(stored("EquippedWeapons"), equippedWeapons());
}

TEST_F(LoadoutTest, ALockedSlotTakesNothing) {
  Weapon* second = ownSecondWeapon();
  show();
  // Confirms that no extra slot is owned, which is what leaves the third slot locked for this
  // test.
  ASSERT_EQ(Player::getInstance()->getMaxWeaponCount(), Player::getInstance()->getEquippedHero()->weaponNum);
  Widget* locked = slot(configurationUILayer::kWeaponGrid, 2);
  ASSERT_NE(locked->getChildByTag(configurationUILayer::kLockTag), nullptr);
  Widget* icon = screen()->iconOf(second);
  // Remembered before the drag, as the refused icon must return to this very cell.
  Widget* cell = dynamic_cast<Widget*>(icon->getParent());
  drag(icon, locked);
  EXPECT_EQ(icon->getParent(), cell);
  EXPECT_EQ(Player::getInstance()->getEquippedWeapons().size(), 1u);
}

TEST_F(LoadoutTest, AStackOfThreeFillsThreeSlots) {
  Player* player = Player::getInstance();
  player->setMaxItemCount(3);
  Item* medkit = player->getItems().front();
  // The stack's count comes from the item's use time, so it is set before show() builds the icon.
  medkit->setUseTime(3);
  show();
  Widget* stack = screen()->iconOf(medkit);
  ASSERT_NE(stack, nullptr);
  EXPECT_EQ(configurationUILayer::stackCount(stack), 3);
  // Unlike a weapon's icon, the stack stays in its cell and gives up one piece per drop, going 3,
  // 2, 1, 0. The same pointer can therefore be dragged three times.
  for (int i = 0; i < 3; ++i) drag(stack, slot(configurationUILayer::kItemGrid, i));
  EXPECT_EQ(configurationUILayer::stackCount(stack), 0);
  EXPECT_FALSE(dynamic_cast<Widget*>(stack->getParent())->isVisible()) << "an empty stack leaves the grid";
  EXPECT_EQ(player->getEquippedItems().size(), 3u);
  // One entry per filled slot, so a stack repeats the same SN.
  EXPECT_EQ(stored("EquippedItems"), (std::vector<int>{medkit->getSN(), medkit->getSN(), medkit->getSN()}));

  // One dragged back out returns to its stack.
  drag(centreOf(slot(configurationUILayer::kItemGrid, 2)), {480, 300});
  EXPECT_EQ(configurationUILayer::stackCount(stack), 1);
  EXPECT_EQ(player->getEquippedItems().size(), 2u);
}

TEST_F(LoadoutTest, SlotsCostMoreThanTheirPriceAndAreSavedWithThePayment) {
  Player* player = Player::getInstance();
  const int price = player->getEquippedHero()->addWeapon3Money;
  player->setMaxWeaponCount(2);
  // moneyChange() adds a difference, so this brings the balance to exactly the price: with 500
  // held and a price of 2000 it adds 1500.
  player->moneyChange(price - player->getMoney());
  show();
  Widget* lock = slot(configurationUILayer::kWeaponGrid, 2)->getChildByTag(configurationUILayer::kLockTag)
                     ? dynamic_cast<Widget*>(slot(configurationUILayer::kWeaponGrid, 2)->getChildByTag(configurationUILayer::kLockTag))
                     : nullptr;
  ASSERT_NE(lock, nullptr);
  tap(lock);
  configurationUILayer_remind* remind = screen()->getRemind();
  EXPECT_TRUE(remind->isVisible());
  EXPECT_EQ(screen()->getPurpose(), configurationUILayer::kBuyWeaponSlot);
  harness_->stepSeconds(1.1f);

  tap(remind->getOKButton());
  EXPECT_EQ(player->getMaxWeaponCount(), 2) << "exactly the price is not enough";
  EXPECT_NE(screen()->getChildByName("money_not_enough"), nullptr);
  screen()->getChildByName("money_not_enough")->removeFromParent();

  // The balance is now the price plus 1, the smallest that is accepted, and 1 remains after
  // paying. The dialog stayed open after the refusal, so OK can be tapped again.
  player->moneyChange(1);
  tap(remind->getOKButton());
  EXPECT_EQ(player->getMaxWeaponCount(), 3);
  EXPECT_EQ(player->getMoney(), 1);
  EXPECT_FALSE(remind->isVisible());
  EXPECT_EQ(slot(configurationUILayer::kWeaponGrid, 2)->getChildByTag(configurationUILayer::kLockTag), nullptr);
  const Json::Value saved = storedProfile();
  EXPECT_EQ(saved["MaxWeaponCount"].asInt(), 3);
  EXPECT_EQ(saved["Money"].asInt(), 1) << "the slot and its payment in the same save";
}

TEST_F(LoadoutTest, SlotCountsRiseToTheHerosBaseOnEntryAndAreSaved) {
  Player* player = Player::getInstance();
  const Hero* hero = player->getEquippedHero();
  // Zero is below the hero's base, so entry has to raise each of the three counts.
  player->setMaxWeaponCount(0);
  player->setMaxEquipCount(0);
  player->setMaxItemCount(0);
  show();
  EXPECT_EQ(player->getMaxWeaponCount(), hero->weaponNum);
  EXPECT_EQ(player->getMaxEquipCount(), hero->equipNum);
  EXPECT_EQ(player->getMaxItemCount(), hero->itemNum);
  EXPECT_EQ(storedProfile()["MaxWeaponCount"].asInt(), hero->weaponNum);
  // Locks must begin exactly at the base count: with a base of 2, slots 0 and 1 are open and slot
  // 2 is locked.
  for (int i = 0; i < configurationUILayer::kSlotsPerRow; ++i)
    EXPECT_EQ(slot(configurationUILayer::kWeaponGrid, i)->getChildByTag(configurationUILayer::kLockTag) != nullptr,
              i >= hero->weaponNum);
}

TEST_F(LoadoutTest, TheBattleButtonWarnsAndStartsOnceChargingTheEnergyOnce) {
  Player* player = Player::getInstance();
  const std::unique_ptr<TemplateScene> stage(TemplateMgr::getInstance()->get<TemplateScene>(kStage));
  const int cost = stage->costEnergy;
  // With a cost of zero the energy checks below would pass without any charge.
  ASSERT_GT(cost, 0);

  // No weapon: a warning that can only be closed.
  player->deleteEquippedWeapon(player->getWeapons().front());
  show();
  Widget* battle = UIHelper::seekWidgetByTag(screen()->getRoot(), configurationUILayer::kBattleButton);
  tap(battle);
  configurationUILayer_remind* remind = screen()->getRemind();
  EXPECT_TRUE(remind->isVisible());
  EXPECT_FALSE(remind->getOKButton()->isEnabled());
  EXPECT_EQ(battles_, 0);

  // Gear owned but none carried: the warning offers to ride on.
  player->addEquippedWeapon(player->getWeapons().front());
  ownEquipment();
  // Exactly the cost, so the start is just affordable and must leave 0.
  player->setPlayerEnergy(cost);
  show();
  remind = screen()->getRemind();
  tap(UIHelper::seekWidgetByTag(screen()->getRoot(), configurationUILayer::kBattleButton));
  ASSERT_TRUE(remind->isVisible());
  EXPECT_TRUE(remind->getOKButton()->isEnabled());
  // This warning sells nothing, so the price panel used for slot purchases stays disabled.
  EXPECT_FALSE(remind->getPricePanel()->isEnabled());
  harness_->stepSeconds(1.1f);
  configurationUILayer* loadout = screen();
  // Holds a reference so the layer outlives its scene's replacement; its callbacks are called
  // directly after the start.
  const engine::RefPtr<configurationUILayer> keep(loadout);
  tap(remind->getOKButton());
  EXPECT_EQ(battles_, 1);
  EXPECT_EQ(battleArgument_, std::to_string(kStage));
  EXPECT_EQ(player->getPlayerEnergy(), 0);
  EXPECT_EQ(storedProfile()["PlayerEnergy"].asInt(), 0);
  // Taps during the fade start nothing more.
  loadout->remindBtnOKCallback(remind->getOKButton(), 2);
  // Called directly and not through a tap, so the result depends on the callbacks themselves and
  // not on whether touches still arrive during the fade.
  loadout->btn_battleCallback(nullptr, 2);
  loadout->btn_mapCallback(nullptr, 2);
  EXPECT_EQ(battles_, 1);
  EXPECT_EQ(player->getPlayerEnergy(), 0);
  harness_->stepSeconds(1.0f);
  EXPECT_NE(dynamic_cast<BattleStandIn*>(harness_->director().getRunningScene()), nullptr);
}

TEST_F(LoadoutTest, NoEnergyNoBattle) {
  Player* player = Player::getInstance();
  player->setPlayerEnergy(0);
  show();
  tap(UIHelper::seekWidgetByTag(screen()->getRoot(), configurationUILayer::kBattleButton));
  EXPECT_EQ(battles_, 0);
  EXPECT_EQ(player->getPlayerEnergy(), 0);
  // A refused start must not mark the screen as started, or later attempts would be ignored.
  EXPECT_FALSE(screen()->hasStarted());
}

TEST_F(LoadoutTest, ATutorialStepWhoseSlotIsBoughtEndsUnseen) {
  Player* player = Player::getInstance();
  struct Case {
    int step;
    int slots;  // weapon, equipment and item slots owned
    bool shown;
  };
  // Step 71 runs twice, with 1 slot and with 3, so the slot count alone decides whether it shows.
  // The other steps are checked only with their slot already owned.
  for (const Case& c : {Case{71, 1, true}, Case{71, 3, false}, Case{81, 3, false}, Case{91, 3, false}, Case{31, 3, false}}) {
    SCOPED_TRACE(c.step);
    player->setMaxWeaponCount(c.slots);
    player->setMaxEquipCount(c.slots);
    player->setMaxItemCount(c.slots);
    player->setGuideSN(c.step);
    // Drops the singleton so that getInstance() below makes a new layer for the step just set,
    // with nothing left from the previous case.
    TeachLayer::TeachLayerRelease();
    engine::Scene* scene = configurationUILayer::createScene(kStage);
    TeachLayer* teach = TeachLayer::getInstance();
    teach->ExcuteStep();
    scene->addChild(teach);
    harness_->show(scene);
    // The layer was added to the scene above, so a null parent here means it took itself off; the
    // step must have moved on as well.
    EXPECT_EQ(teach->getParent() != nullptr, c.shown);
    EXPECT_EQ(teach->getCurrTeachStep() == c.step, c.shown);
    // A layer still showing is detached before the next case releases the singleton and builds
    // another scene.
    if (teach->getParent()) teach->removeFromParent();
  }
}

}  // namespace

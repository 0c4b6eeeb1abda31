// The upgrade screen with the shipped layouts, data and profile: the
// carousel's geometry and snap, clicks against drags, the level-ups at the
// edges of money and of the level tables, item purchases to the cap, unlocks
// before their stage is won, the information pages, the energy refill, every
// purchase reaching the saved profile in one save, and the way back.
#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "common/SoundMgr.h"
#include "engine/app/Scene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Renderer.h"
#include "engine/ui/ActionManagerEx.h"
#include "engine/ui/Button.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/UIHelper.h"
#include "logic/Player.h"
#include "logic/TeachLayer.h"
#include "logic/UI/BigMapUILayer.h"
#include "logic/UI/Game.h"
#include "logic/UI/lock_layer.h"
#include "logic/UI/money_not_enough.h"
#include "logic/UI/uplevel.h"
#include "logic/UI/weapon_info_layer.h"
#include "support/GameServices.h"
#include "support/SceneHarness.h"
#include "support/ScreenEnvironment.h"
#include "support/StoredProfile.h"
#include "support/TempDir.h"
#include "template/TemplateEquipment.h"
#include "template/TemplateMgr.h"

namespace fs = std::filesystem;
using engine::ui::UIHelper;
using engine::ui::Widget;

namespace {

// Checks the carousel arithmetic as plain functions first, then runs the real screen through the
// fixture. A typical screen test puts the shared Player into a known state, calls show(), opens a
// tab, takes the entry that front() reports and taps a widget in it. Results are then read from
// the live Player, from the widgets and from storedProfile(), so a purchase that changed memory
// but was not saved would fail. Where a button no longer takes touches, the tests call the
// screen's callback directly to see that the handler itself refuses.
constexpr float kPi = std::numbers::pi_v<float>;

TEST(CarouselGeometry, IndicesWrapForEveryDragOnLongPages) {
  EXPECT_EQ(carousel::wrap(-1, 9), 8);
  // Needs more than one turn: -19 + 3 * 9 = 8. The C++ remainder of -19 by 9 is -1, which would be
  // no valid index.
  EXPECT_EQ(carousel::wrap(-19, 9), 8);
  EXPECT_EQ(carousel::wrap(23, 10), 3);
  // Long drags either way on pages of nine and ten: eight different entries,
  // every index inside the page.
  for (const int n : {9, 10}) {
    for (const float drag : {-9000.0f, -1350.0f, -136.0f, 0.0f, 140.0f, 1500.0f, 9000.0f}) {
      SCOPED_TRACE(std::to_string(n) + " entries, drag " + std::to_string(drag));
      const std::vector<carousel::Pose> poses = carousel::poses(n, -kPi / 2, drag);
      ASSERT_EQ(poses.size(), 8u);
      std::set<int> seen;
      for (const carousel::Pose& pose : poses) {
        EXPECT_GE(pose.index, 0);
        EXPECT_LT(pose.index, n);
        // The set drops duplicates, so a size of 8 below means that no entry is shown twice. With
        // nine entries exactly one is left out, with ten two are.
        seen.insert(pose.index);
      }
      EXPECT_EQ(seen.size(), 8u);
    }
  }
  // Short pages show every entry, evenly spaced from the start angle.
  const std::vector<carousel::Pose> four = carousel::poses(4, -kPi / 2, 0);
  ASSERT_EQ(four.size(), 4u);
  // Four entries stand 2π/4 = π/2 apart, so the entry at index 2 is two steps, or π, from the
  // start angle.
  EXPECT_FLOAT_EQ(four[2].theta, -kPi / 2 + kPi);
}

TEST(CarouselGeometry, SnapBringsTheNearestEntryToTheFront) {
  struct Case {
    float theta;  // where the front-most entry stopped
    float correction;
  };
  // The correction is what must be added to the stopping angle to come back to -π/2, the front. An
  // entry that stopped 0.3 past it needs -0.3.
  const Case cases[] = {{-kPi / 2, 0.0f}, {-kPi / 2 + 0.3f, -0.3f}, {-kPi / 2 - 0.3f, 0.3f}, {-kPi / 2 + 1.0f, -1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.theta);
    // snapCorrection() gets the position and not the angle, so it has to recover the angle from
    // the coordinates. That is why the check allows a small error.
    EXPECT_NEAR(carousel::snapCorrection(carousel::position(c.theta)), c.correction, 1e-3f);
  }
  // The front of the carousel lies at negative y, so depth is 1 there and 0 at the far side.
  EXPECT_FLOAT_EQ(carousel::depth(-10.0f), 1.0f);
  EXPECT_FLOAT_EQ(carousel::depth(10.0f), 0.0f);
}

// Gives each test its own environment and a freshly initialised Player. The harness belongs to
// env_, so harness_ is usable only between SetUp() and TearDown().
class UplevelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_ = std::make_unique<ScreenEnvironment>("wf-uplevel");
    ASSERT_TRUE(env_->ready());
    harness_ = &env_->harness();
    ASSERT_NE(TemplateMgr::getInstance(), nullptr);
    Player::getInstance()->init();  // the shipped starting profile
    Player::getInstance()->setGuideSN(0);  // no tutorial in the way
    SoundMgr::getInstance();
  }
  void TearDown() override {
    // The game services go first, while the environment they were used in still exists. After the
    // reset harness_ must not be touched.
    releaseGameServices();
    env_.reset();
  }

  // Opens the screen with a map scroll of 37, the value the back test expects to get again. It
  // checks with EXPECT and returns null on failure, because a gtest ASSERT cannot be used in a
  // function that returns a value.
  uplevel* show() {
    engine::Scene* scene = uplevel::createScene(37.0f);
    EXPECT_NE(scene, nullptr);
    if (!scene) return nullptr;
    harness_->show(scene);
    harness_->stepSeconds(0.7f);  // the hero page has slid in
    return screen();
  }
  // Looks the screen up afresh on each call, so it follows scene changes. It gives null when the
  // running scene is empty or its first child is another kind of layer.
  uplevel* screen() {
    engine::Scene* scene = harness_->director().getRunningScene();
    return scene && !scene->getChildren().empty() ? dynamic_cast<uplevel*>(scene->getChildren().front()) : nullptr;
  }
  template <class T>
  T* dialog() {
    // Finds the first direct child of type T. screen() is used without a null check, so call this
    // only while the upgrade screen is running.
    for (engine::Node* child : screen()->getChildren())
      if (auto* d = dynamic_cast<T*>(child)) return d;
    return nullptr;
  }
  // Taps the middle of the widget's box in world coordinates, then steps once before the caller
  // looks at the result. The ASSERT leaves only this helper, so the calling test carries on after
  // a null widget.
  void tap(const engine::Node* widget) {
    ASSERT_NE(widget, nullptr);
    const engine::Rect box = widget->getWorldBoundingBox();
    harness_->tap(box.getMidX(), box.getMidY());
    harness_->step();
  }
  // The tests use tag 13 for gear, 14 for weapons and 15 for items. The wait lets the page change
  // finish, since callers ask for the front entry right afterwards.
  void openTab(int tag) {
    tap(UIHelper::seekWidgetByTag(screen()->getUILayer()->getWidgetByName("Panel_main"), tag));
    harness_->stepSeconds(1.2f);
  }
  // The answer depends on how the carousel is turned, so a pointer taken before a spin may no
  // longer be the front entry.
  Widget* front(int page) { return screen()->frontOf(screen()->getPage(page)); }
  // The search starts at the entry, so the same tag in a neighbouring entry is not found by
  // mistake.
  static Widget* inBar(Widget* entry, int tag) { return UIHelper::seekWidgetByTag(entry, tag); }
  static Hero* hero() { return Player::getInstance()->getHeroes().front(); }

  std::unique_ptr<ScreenEnvironment> env_;
  SceneHarness* harness_ = nullptr;
};

TEST_F(UplevelTest, HeroLevelUpAtTheEdgesOfMoneyAndOfTheTable) {
  const int rows = static_cast<int>(hero()->levelUp.size());
  ASSERT_GE(rows, 2);
  // Row 1 holds the price of going from level 1 to level 2: the current level is the zero-based
  // index of the next row. The last level therefore equals the number of rows.
  const int price = hero()->levelUp[1].money;
  const int maxEnergy = Game::getInstance()->heroUnLock.playerEnergyMAX;
  struct Case {
    const char* what;
    int level, money;
    bool raised, notice;
  };
  // The first two cases sit on either side of the price. The third has plenty of money but no next
  // level, so it expects neither a raise nor the notice about missing money.
  const Case cases[] = {
      {"one short", 1, price - 1, false, true},
      {"exactly the price", 1, price, true, false},
      {"at the top level", rows, 1'000'000, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Player* player = Player::getInstance();
    hero()->setLevel(c.level);
    // moneyChange() adds a difference, so target minus balance sets an exact amount. With 500 held
    // and 120 wanted it passes -380.
    player->moneyChange(c.money - player->getMoney());
    player->setPlayerEnergy(3);
    uplevel* up = show();
    ASSERT_NE(up, nullptr);
    Widget* train = UIHelper::seekWidgetByName(front(uplevel::kHeroPage), "btn_shengji");
    ASSERT_NE(train, nullptr);
    EXPECT_EQ(train->isTouchEnabled(), c.level < rows);
    EXPECT_EQ(train->isBright(), c.level < rows);
    // Called directly because at the top level the button takes no touches and a tap would never
    // reach the handler.
    up->callback_onHeroUpLevel(train, 2);
    EXPECT_EQ(hero()->getLevel(), c.raised ? c.level + 1 : c.level);
    EXPECT_EQ(player->getMoney(), c.raised ? 0 : c.money);
    EXPECT_EQ(dialog<money_not_enough>() != nullptr, c.notice);
    EXPECT_EQ(player->getPlayerEnergy(), maxEnergy) << "every upgrade tap refills the energy";
    // Read once, so level and money come from the same stored profile. The refused cases are
    // checked too: there both must still hold their old values.
    const Json::Value stored = storedProfile();
    EXPECT_EQ(stored["Heroes"][0]["Level"].asInt(), hero()->getLevel());
    EXPECT_EQ(stored["Money"].asInt(), player->getMoney()) << "paid and raised in the same save";
  }
}

TEST_F(UplevelTest, TheHeroCardAtTheTopShowsOnlyItsStatistics) {
  // Set before show(), so the card is built for a hero with no next level. The next-level panel
  // and the price are then hidden, and the remaining panel stands to the right of x = 0.
  hero()->setLevel(static_cast<int>(hero()->levelUp.size()));
  show();
  Widget* card = front(uplevel::kHeroPage);
  ASSERT_NE(card, nullptr);
  EXPECT_FALSE(UIHelper::seekWidgetByName(card, "Panel_page2")->isVisible());
  EXPECT_FALSE(UIHelper::seekWidgetByName(card, "label_money")->isVisible());
  EXPECT_GT(UIHelper::seekWidgetByName(card, "Panel_page1")->getPositionX(), 0.0f);
}

TEST_F(UplevelTest, WeaponLevelsStopAtTheTableAndADragIsNoClick) {
  Weapon* rifle = Player::getInstance()->getWeapons().front();
  const int rows = static_cast<int>(rifle->weaponLevelUp.size());
  // Enough money that only the end of the level table can stop the upgrades.
  Player::getInstance()->moneyChange(1'000'000);
  show();
  openTab(14);
  ASSERT_EQ(screen()->currentPage(), screen()->getPage(uplevel::kWeaponPage));
  Widget* card = front(uplevel::kWeaponPage);
  // Both card and button pointers are kept through all the purchases below, so the screen has to
  // refresh the entry in place instead of building a new one.
  Widget* up = inBar(card, uplevel::kWeaponUp);
  ASSERT_TRUE(up->isTouchEnabled());

  // Pressed on the button, dragged sideways and back, released on it: a spin, not a purchase.
  const engine::Rect box = up->getWorldBoundingBox();
  harness_->down(box.getMidX(), box.getMidY());
  harness_->step();
  // The finger returns to where it went down, so comparing only the press and release points would
  // take this for a click. The move in between has to be remembered.
  harness_->move(box.getMidX() + 30, box.getMidY());
  harness_->step();
  harness_->move(box.getMidX(), box.getMidY());
  harness_->step();
  harness_->up(box.getMidX(), box.getMidY());
  harness_->stepSeconds(0.5f);
  EXPECT_EQ(rifle->getLevel(), 1);

  // Tapped up to the top of its table, then dimmed and refused.
  for (int level = 1; level < rows; ++level) tap(up);
  EXPECT_EQ(rifle->getLevel(), rows);
  EXPECT_FALSE(up->isTouchEnabled());
  EXPECT_FALSE(up->isBright());
  EXPECT_FALSE(inBar(card, uplevel::kWeaponPrice)->isVisible());
  // Taken after the last paid upgrade, so the direct call below must leave exactly this amount.
  const int money = Player::getInstance()->getMoney();
  screen()->callback_weapon_up(up, 2);
  EXPECT_EQ(rifle->getLevel(), rows);
  EXPECT_EQ(Player::getInstance()->getMoney(), money);
  EXPECT_EQ(storedProfile()["Weapons"][0]["Level"].asInt(), rows);
}

TEST_F(UplevelTest, SpinningSnapsAnotherEntryToTheFront) {
  show();
  openTab(14);
  Widget* before = front(uplevel::kWeaponPage);
  // A drag to the left turns the carousel by a step and a bit; the snap settles it.
  harness_->down(700, 330);
  for (int i = 1; i <= 10; ++i) {
    // Ten moves of 22 end at 700 - 220 = 480, the point of release, so letting go adds no further
    // movement.
    harness_->move(700.0f - 22.0f * static_cast<float>(i), 330);
    harness_->step();
  }
  harness_->up(480, 330);
  // Checked before any step, so the release itself must start the snap.
  EXPECT_TRUE(screen()->isSnapping());
  harness_->stepSeconds(0.6f);
  EXPECT_FALSE(screen()->isSnapping());
  Widget* after = front(uplevel::kWeaponPage);
  EXPECT_NE(after, before);
  EXPECT_NEAR(after->getPositionY(), -carousel::kRadiusY, 0.05f);
  // Near the front of an ellipse a small angle error shifts an entry sideways far more than up or
  // down, so x gets the wider tolerance.
  EXPECT_NEAR(after->getPositionX(), 0.0f, 2.0f);
}

TEST_F(UplevelTest, ItemsAreBoughtUpToAStackOfNine) {
  Item* medkit = Player::getInstance()->getItems().front();
  medkit->setUseTime(7);
  Player::getInstance()->moneyChange(1'000'000);
  show();
  openTab(15);
  Widget* buy = inBar(front(uplevel::kItemPage), uplevel::kItemBuy);
  tap(buy);
  EXPECT_EQ(medkit->getUseTime(), 8);
  // Eight is the last count that still allows a purchase. The next tap makes nine and must switch
  // the button off at once.
  EXPECT_TRUE(buy->isTouchEnabled());
  tap(buy);
  EXPECT_EQ(medkit->getUseTime(), 9);
  EXPECT_FALSE(buy->isTouchEnabled());
  EXPECT_FALSE(buy->isBright());
  screen()->callback_onBuyItem(buy, 2);
  EXPECT_EQ(medkit->getUseTime(), 9);
  const Json::Value stored = storedProfile();
  EXPECT_EQ(stored["Items"][0]["UseTime"].asInt(), 9);
  EXPECT_EQ(stored["Money"].asInt(), Player::getInstance()->getMoney());
}

// The comparison is strict: holding exactly the price is refused, and one coin more is accepted
// and leaves 1.
TEST_F(UplevelTest, UnlockingBeforeTheStageIsWonCostsMoreThanThePrice) {
  Player* player = Player::getInstance();
  ASSERT_TRUE(player->getPassedRounds().empty());
  show();
  openTab(13);
  Widget* card = front(uplevel::kEquipPage);
  Widget* lock = UIHelper::seekWidgetByName(card, "lock");
  ASSERT_NE(lock, nullptr);
  EXPECT_FALSE(inBar(card, uplevel::kEquipUp)->isTouchEnabled()) << "not owned yet";

  tap(lock);
  lock_layer* unlock = dialog<lock_layer>();
  ASSERT_NE(unlock, nullptr);
  harness_->stepSeconds(1.1f);
  // get() hands over a raw pointer that the test then owns, hence the unique_ptr.
  const std::unique_ptr<TemplateEquipment> record(
      TemplateMgr::getInstance()->get<TemplateEquipment>(Game::getInstance()->allEquips.front()));
  const int cost = record->equipmentUnlockPrice;
  ASSERT_GT(cost, 0);

  // Exactly the price: refused, the money-missing notice instead.
  player->moneyChange(cost - player->getMoney());
  tap(unlock->getYesButton());
  EXPECT_TRUE(player->getEquipments().empty());
  ASSERT_NE(dialog<money_not_enough>(), nullptr);
  // Only the notice is removed. The unlock dialog stays open after a refusal, and the same yes
  // button is tapped again below.
  dialog<money_not_enough>()->removeFromParent();

  // One more: owned at once, initialised, and its upgrade button usable.
  player->moneyChange(1);
  // A successful unlock closes the dialog, so unlock must not be used after this tap.
  tap(unlock->getYesButton());
  ASSERT_EQ(player->getEquipments().size(), 1u);
  Equipment* coat = player->getEquipments().front();
  EXPECT_NE(coat->getCurrBUFF(), nullptr) << "an unlocked piece works without a restart";
  EXPECT_EQ(player->getMoney(), 1);
  EXPECT_EQ(dialog<lock_layer>(), nullptr);
  EXPECT_EQ(UIHelper::seekWidgetByName(card, "lock"), nullptr);
  // A piece whose table has a single row has nothing to upgrade to, so its button may stay off.
  EXPECT_TRUE(inBar(card, uplevel::kEquipUp)->isTouchEnabled() ||
              coat->equipmentLevel.size() <= 1);
  const Json::Value stored = storedProfile();
  EXPECT_EQ(stored["Equipments"][0]["SN"].asInt(), coat->getSN());
  EXPECT_EQ(stored["Money"].asInt(), 1) << "owned and paid in the same save";
}

TEST_F(UplevelTest, InformationPagesStopAtBothEnds) {
  Weapon* rifle = Player::getInstance()->getWeapons().front();
  // The dialog shows one page per level but never more than kMaxPages, so a longer table is cut
  // off here too.
  const int rows = std::min(static_cast<int>(rifle->weaponLevelUp.size()), weapon_info_layer::kMaxPages);
  show();
  openTab(14);
  tap(inBar(front(uplevel::kWeaponPage), uplevel::kWeaponInfo));
  weapon_info_layer* info = dialog<weapon_info_layer>();
  ASSERT_NE(info, nullptr);
  harness_->stepSeconds(1.1f);
  engine::ui::PageView* pages = info->getPageView();
  EXPECT_EQ(pages->getPageCount(), rows);
  EXPECT_EQ(pages->getCurPageIndex(), 0) << "opens on the current level";
  Widget* before = info->getBeforeButton();
  Widget* next = info->getNextButton();
  EXPECT_FALSE(before->isEnabled());
  EXPECT_EQ(next->isEnabled(), rows > 1);
  // Forward past the last page, then one back.
  for (int i = 0; i < rows + 1; ++i) {
    if (next->isEnabled()) tap(next);
    harness_->stepSeconds(0.4f);
  }
  EXPECT_EQ(pages->getCurPageIndex(), rows - 1);
  EXPECT_FALSE(next->isEnabled());
  EXPECT_EQ(before->isEnabled(), rows > 1);
  if (rows > 1) {
    tap(before);
    harness_->stepSeconds(0.4f);
    EXPECT_EQ(pages->getCurPageIndex(), rows - 2);
    EXPECT_TRUE(next->isEnabled());
  }
  // Levels up to the one reached are open, the rest locked.
  for (int i = 0; i < rows; ++i) {
    Widget* lock = UIHelper::seekWidgetByName(pages->getPage(i), "lock");
    ASSERT_NE(lock, nullptr);
    // Page i describes level i + 1. At level 1 page 0 is open and page 1 already locked.
    EXPECT_EQ(lock->isVisible(), i + 1 > rifle->getLevel()) << "page " << i;
  }
}

TEST_F(UplevelTest, ATutorialStepWithNothingToPressEndsUnseen) {
  // Step 62 leads to the gear page and step 63 to upgrading its first piece,
  // which is not owned yet: the step ends instead of holding the screen.
  ASSERT_TRUE(Player::getInstance()->getEquipments().empty());
  Player::getInstance()->setGuideSN(62);
  // Released after the number is set, so the next getInstance() starts from step 62 and not from
  // an earlier test's state.
  TeachLayer::TeachLayerRelease();
  show();
  openTab(13);
  TeachLayer* teach = TeachLayer::getInstance();
  EXPECT_EQ(teach->getParent(), nullptr);
  EXPECT_EQ(teach->getCurrTeachStep(), 71);
  EXPECT_EQ(storedProfile()["GuideSN"].asInt(), 71);

  // With the weapon page's rifle to upgrade, step 23 is shown over the screen.
  Player::getInstance()->setGuideSN(22);
  TeachLayer::TeachLayerRelease();
  show();
  openTab(14);
  // The release above ended the earlier layer, so the pointer has to be fetched again.
  teach = TeachLayer::getInstance();
  EXPECT_EQ(teach->getCurrTeachStep(), 23);
  EXPECT_EQ(teach->getParent(), screen());
  teach->removeFromParent();
}

TEST_F(UplevelTest, BackReturnsToTheMapWhereItWasScrolled) {
  uplevel* up = show();
  ASSERT_NE(up, nullptr);
  tap(up->getUILayer()->getWidgetByTag(uplevel::kBackTag));
  // The scene has changed after this wait, so up must not be used any more. The running scene is
  // looked up again instead.
  harness_->stepSeconds(1.0f);
  engine::Scene* scene = harness_->director().getRunningScene();
  ASSERT_NE(scene, nullptr);
  auto* map = dynamic_cast<BigMapUILayer*>(scene->getChildren().front());
  ASSERT_NE(map, nullptr);
  EXPECT_TRUE(map->isScrollJump());
  // The 37 that show() passed to createScene() has travelled through the upgrade screen and back
  // to the map.
  EXPECT_FLOAT_EQ(map->getScrollJumpPercent(), 37.0f);
}

}  // namespace

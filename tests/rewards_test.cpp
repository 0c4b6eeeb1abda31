// The reward and money dialogs with the shipped layouts, data and sheets:
// the daily reward's rule across dates and a week of collections (money,
// saved profile, stamps), its failure paths, and the free-money, offer-wall
// and money-missing dialogs' modality, buttons, sounds and exit animation.
#include <gtest/gtest.h>
#include <json/json.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/CryptMgr.h"
#include "common/SoundMgr.h"
#include "engine/action/MoveActions.h"
#include "engine/app/Scene.h"
#include "engine/app/ScreenRegistry.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Layer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIHelper.h"
#include "engine/ui/UILayer.h"
#include "logic/Player.h"
#include "logic/UI/Game.h"
#include "logic/UI/NDayLoginUILayer.h"
#include "logic/UI/RewardScreens.h"
#include "logic/UI/SelectWallLayer.h"
#include "logic/UI/freeMoneyUILayer.h"
#include "logic/UI/money_not_enough.h"
#include "support/SceneHarness.h"
#include "support/StoredProfile.h"
#include "support/TempDir.h"
#include "template/TemplateMgr.h"

namespace fs = std::filesystem;
using engine::ui::Widget;

namespace {

// These paths exist twice in a test: SetUp puts them in Game as the sounds to play, and
// effectsPlayed() looks for them in the silent device's record.
constexpr const char* kClick = "sound/click.wav";
constexpr const char* kCoin = "sound/coin.wav";

// Seconds since the epoch of a UTC date and hour (the tests run in UTC).
std::int64_t epochOf(int year, int month, int day, int hour = 12) {
  // std::tm counts years from 1900 and months from 0, so March 2027 becomes tm_year 127 and tm_mon
  // 2.
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  // timegm reads the fields as UTC whatever TZ says, whereas mktime would apply the local zone.
  return static_cast<std::int64_t>(timegm(&t));
}

// Goes through the epoch and back instead of filling the fields directly, so the weekday and day
// of the year are set too and agree with the date.
std::tm dateOf(int year, int month, int day, int hour = 12) {
  const std::time_t t = static_cast<std::time_t>(epochOf(year, month, day, hour));
  std::tm out{};
  gmtime_r(&t, &out);
  return out;
}

// The screen a dialog opens over: claims every touch that reaches it (so a
// test sees whether the dialog let one through), and has a moving part.
class ScreenLayer : public engine::Layer {
 public:
  // The node starts in the autorelease pool, so it must be added to a parent, as showOver() does,
  // before the pool drains.
  static ScreenLayer* create() {
    auto* layer = new ScreenLayer();
    layer->init();
    layer->autorelease();
    layer->setTouchMode(engine::TouchMode::OneByOne);
    layer->setTouchPriority(0);
    layer->setTouchEnabled(true);
    layer->mover = engine::Node::create();
    layer->addChild(layer->mover);
    // Ten units a second for 100 seconds, far longer than the few seconds a test steps, so a still
    // position means the node is paused and not that the action has run out.
    layer->mover->runAction(engine::MoveBy::create(100.0f, engine::Vec2(1000.0f, 0.0f)));
    return layer;
  }
  // Returning true claims the touch. The counter only grows, so callers compare it before and
  // after a tap.
  bool onTouchBegan(engine::Touch*) override {
    ++touches;
    return true;
  }
  int touches = 0;
  // Not owned here: the child list keeps the node alive as long as this layer.
  engine::Node* mover = nullptr;
};

// Fixture that builds the process-wide singletons afresh for each test on a temporary settings
// file, a fixed date and silent audio, then takes them down again so that no money, login date or
// log sink carries over.
class RewardsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The zone is set before the first date is worked out, so code that converts the clock to
    // local time gets the same day and hour as epochOf().
    setenv("TZ", "UTC", 1);
    tzset();
    dir_ = makeTempDir("wf-rewards");
    ASSERT_FALSE(dir_.empty());
    // The resource root belongs to a singleton that outlives the fixture, so it is remembered here
    // and put back in TearDown.
    oldRoot_ = engine::FileUtils::getInstance()->getResourceRoot();
    engine::FileUtils::getInstance()->setResourceRoot(WF_TEST_RES_DIR);
    // Saves go to a file in this test's own directory, so each test starts without a stored
    // profile and leaves none behind.
    engine::UserDefault::getInstance()->setFilePath((dir_ / "settings.json").string());
    audio_ = engine::AudioEngine::init(engine::AudioEngine::Backend::Null)->getNullBackend();
    // Noon on 10 March 2027 is today for the tests that don't move the clock; their setLogin()
    // dates are chosen against it.
    harness_ = std::make_unique<SceneHarness>(epochOf(2027, 3, 10));
    renderer_ = engine::Renderer::createOffscreen(960, 640);
    ASSERT_NE(renderer_, nullptr);
    ASSERT_NE(TemplateMgr::getInstance(), nullptr);
    Player::getInstance()->init();  // the shipped starting profile
    SoundMgr::getInstance();
    // Sounds that exist in the resource root, so the silent device records them.
    Game::getInstance()->changUIAudio = kClick;
    // Two different files, so a test can tell that the first entry is the one played and the
    // second is not.
    Game::getInstance()->moneyAudio = {kCoin, "sound/hit.wav"};
    // The sink captures this fixture, so it must be taken out again before the fixture dies;
    // TearDown does that first.
    engine::log::setSink([this](engine::LogLevel, const std::string&, const std::string& text) {
      log_.push_back(text);
    });
  }
  // Takes things down from the users to what they use: held nodes and game singletons go first,
  // then the scene, the pool, the renderer and the audio engine. The directory goes last, once
  // nothing writes to it.
  void TearDown() override {
    engine::log::setSink({});
    // Drops the extra references while the engine is still up, since a dialog's last reference may
    // be one of these.
    held_.clear();
    Player::release();
    Game::gameRelease();
    TemplateMgr::release();
    SoundMgr::purge();
    harness_.reset();
    // Releases the nodes still waiting in the pool before the renderer and audio engine are gone.
    engine::drainCurrentPool();
    renderer_.reset();
    engine::AudioEngine::end();
    engine::UserDefault::destroyInstance();
    engine::FileUtils::getInstance()->setResourceRoot(oldRoot_);
    fs::remove_all(dir_);
  }

  // A running scene holding a screen with `dialog` on top, as the title,
  // map and upgrade screens add theirs.
  ScreenLayer* showOver(engine::Layer* dialog) {
    // Each call builds a new scene and replaces screen_, so a loop over several dialogs starts
    // every round with a fresh touch count and a mover at its start.
    engine::Scene* scene = engine::Scene::create();
    screen_ = ScreenLayer::create();
    scene->addChild(screen_);
    if (dialog) {
      // Held before it is shown, because a dialog removes itself from the screen when it closes
      // and isShown() is asked about it afterwards.
      hold(dialog);
      screen_->addChild(dialog, 10);
    }
    harness_->show(scene);
    return screen_;
  }

  // Presses and releases `widget` at the centre of its world bounding box.
  void tap(const engine::Node* widget) {
    // A fatal assertion leaves only this helper: for a null widget the failure is recorded,
    // nothing is tapped and the calling test runs on.
    ASSERT_NE(widget, nullptr);
    const engine::Rect box = widget->getWorldBoundingBox();
    harness_->tap(box.getMidX(), box.getMidY());
    // One extra frame lets the effects of the release take place before the caller looks at them.
    harness_->step();
  }
  // Whether a tap on empty screen (bottom-left corner) reached the screen below.
  bool screenHearsTaps() {
    // Compares counts instead of resetting them, so it can be asked repeatedly on one screen. It
    // sends a real tap, which the screen or the dialog handles like any other.
    const int before = screen_->touches;
    harness_->tap(12, 12);
    harness_->step();
    return screen_->touches > before;
  }

  // Searches only the first UILayer among the direct children, which is where the dialogs keep
  // their widgets. Gives null when there is no such layer or no widget of that name; tap() and the
  // tests check for that.
  static Widget* seek(engine::Node* dialog, const std::string& name) {
    for (engine::Node* child : dialog->getChildren())
      if (auto* ui = dynamic_cast<engine::ui::UILayer*>(child)) return ui->getWidgetByName(name);
    return nullptr;
  }
  // Same search as seek(), for widgets that the tests know by tag, such as the offer-wall buttons.
  static Widget* seekTag(engine::Node* dialog, int tag) {
    for (engine::Node* child : dialog->getChildren())
      if (auto* ui = dynamic_cast<engine::ui::UILayer*>(child)) return ui->getWidgetByTag(tag);
    return nullptr;
  }
  // Keeps `node` alive for the test, so it can be looked at after it left.
  void hold(engine::Node* node) { held_.emplace_back(node); }
  // A closed dialog has no parent. The pointer must still be valid, so the dialog has to be held
  // first.
  static bool isShown(const engine::Node* dialog) { return dialog->getParent() != nullptr; }

  // Counts record lines that start with the given text. The space after the name ends it, so a
  // longer file name with the same beginning is not counted.
  int effectsPlayed(const std::string& name) const {
    int n = 0;
    for (const std::string& line : audio_->record())
      if (line.rfind("effect play " + name + " ", 0) == 0) ++n;
    return n;
  }
  // Counts lines equal to the whole text, not lines containing it, so the expected messages in the
  // tests must match to the letter.
  int logged(const std::string& text) const {
    int n = 0;
    for (const std::string& line : log_)
      if (line == text) ++n;
    return n;
  }

  // The frame is drawn on every run, so drawing is exercised even without WF_REWARDS_SHOT; the
  // variable only decides whether a picture is written. The picture is taken before the frame
  // ends.
  void screenshot(const std::string& name) {
    renderer_->beginFrame(engine::Color4B::BLACK);
    renderer_->drawScene(harness_->director().getRunningScene());
    if (const char* dir = std::getenv("WF_REWARDS_SHOT")) renderer_->saveScreenshot(std::string(dir) + "/" + name);
    renderer_->endFrame();
  }

  // Changes the player in memory only. A test that compares against the stored profile has to call
  // save() itself afterwards.
  static void setLogin(int year, int month, int day, int playDays, bool isGet = false) {
    Player* p = Player::getInstance();
    p->loginYear = year;
    p->loginMonth = month;
    p->loginDay = day;
    p->loginHour = 9;
    p->playDays = playDays;
    p->isGet = isGet;
  }

  fs::path dir_;
  std::string oldRoot_;
  // Borrowed from the audio engine and no longer valid after AudioEngine::end().
  engine::NullAudioBackend* audio_ = nullptr;
  std::unique_ptr<SceneHarness> harness_;
  std::unique_ptr<engine::Renderer> renderer_;
  std::vector<std::string> log_;
  // Owned by the running scene; points at the screen of the latest showOver() call.
  ScreenLayer* screen_ = nullptr;
  std::vector<engine::RefPtr<engine::Node>> held_;
};

// ------------------------------------------------------------ the daily rule ----

TEST(DailyRule, DueAndDayOfferedAcrossDates) {
  struct Case {
    const char* what;
    // In the rows below the values are year, month, day, hour, series day and isGet, where isGet
    // true means the reward is still to be collected.
    NDayLoginUILayer::SLoginInfo stored;
    std::tm now;
    bool due;
    int dayOffered;
  };
  // The rows pin one rule: a reward is due unless the stored date is today and isGet is false. The
  // day offered is the stored series day plus one, kept within 1 to 7, so 6 gives 7, 7 stays 7 and
  // -4 gives 1. Gaps never reset the series, and a stored date of zeros starts it at 1 whatever
  // the stored day.
  const Case cases[] = {
      {"never collected", {0, 0, 0, 0, 0, false}, dateOf(2027, 3, 10, 8), true, 1},
      {"never collected, stale day", {0, 0, 0, 0, 5, false}, dateOf(2027, 3, 10), true, 1},
      {"collected earlier today", {2027, 3, 10, 7, 2, false}, dateOf(2027, 3, 10, 23), false, 3},
      {"today, still to collect", {2027, 3, 10, 7, 2, true}, dateOf(2027, 3, 10), true, 3},
      {"yesterday late, today early", {2027, 3, 9, 23, 1, false}, dateOf(2027, 3, 10, 0), true, 2},
      {"same day of another month", {2027, 2, 10, 12, 3, false}, dateOf(2027, 3, 10), true, 4},
      {"same day a year before", {2026, 3, 10, 12, 3, false}, dateOf(2027, 3, 10), true, 4},
      {"over new year", {2026, 12, 31, 20, 4, false}, dateOf(2027, 1, 1), true, 5},
      {"a gap of five days", {2027, 3, 5, 12, 3, false}, dateOf(2027, 3, 10), true, 4},
      {"day 6 yesterday", {2027, 3, 9, 12, 6, false}, dateOf(2027, 3, 10), true, 7},
      {"day 7 yesterday", {2027, 3, 9, 12, 7, false}, dateOf(2027, 3, 10), true, 7},
      {"clock set backwards", {2027, 3, 12, 12, 2, false}, dateOf(2027, 3, 10), true, 3},
      {"series day 0 with a date", {2027, 3, 9, 12, 0, false}, dateOf(2027, 3, 10), true, 1},
      {"series day negative", {2027, 3, 9, 12, -4, false}, dateOf(2027, 3, 10), true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // decideDue() writes the offered day into its argument, so it works on a copy and the table
    // stays constant.
    NDayLoginUILayer::SLoginInfo info = c.stored;
    EXPECT_EQ(NDayLoginUILayer::decideDue(c.now, info), c.due);
    EXPECT_EQ(info.playDays, c.dayOffered);
  }

  // The first collection's series starts on today's date and hour.
  NDayLoginUILayer::SLoginInfo fresh;
  ASSERT_TRUE(NDayLoginUILayer::decideDue(dateOf(2027, 3, 10, 8), fresh));
  EXPECT_EQ(fresh.year, 2027);
  EXPECT_EQ(fresh.month, 3);
  EXPECT_EQ(fresh.day, 10);
  EXPECT_EQ(fresh.hour, 8);
}

// ---------------------------------------------------------- the daily dialog ----

TEST_F(RewardsTest, AWeekOfCollectionsPaysEachDayOnceThenDaySevenEveryDay) {
  // A login year of 0 marks a profile that has never collected; the visits below rely on the
  // series starting from there.
  ASSERT_EQ(Player::getInstance()->loginYear, 0) << "the shipped profile has never collected";
  // The shipped rewards, day 1 first.
  std::vector<int> dayMoney;
  // Amounts are read from the loaded data and not written into the test, so a change of the
  // shipped rewards doesn't break it. Series day n is at index n - 1.
  for (const UNDayLoginInfo& d : Game::getInstance()->nDayLoginInfo) dayMoney.push_back(d.addMoney);
  ASSERT_EQ(dayMoney.size(), 7u);
  int expected = Player::getInstance()->getMoney();
  // Days 1..7, then day 7's reward again; two days are skipped on the way.
  const struct {
    int day;  // of March 2027
    // The 13th and 14th are skipped, yet the 15th continues with day 4. The 25th comes after
    // another gap and still offers day 7.
    int seriesDay;
  } visits[] = {{10, 1}, {11, 2}, {12, 3}, {15, 4}, {16, 5}, {17, 6}, {18, 7}, {19, 7}, {25, 7}};
  for (const auto& v : visits) {
    SCOPED_TRACE("March " + std::to_string(v.day));
    engine::Clock::setFixed(epochOf(2027, 3, v.day, 10));
    ASSERT_TRUE(NDayLoginUILayer::isDue());
    NDayLoginUILayer* dialog = NDayLoginUILayer::create();
    ASSERT_NE(dialog, nullptr);
    // The dialog holds the day on offer while the player still holds the last one collected: on 10
    // March that is 1 against 0.
    EXPECT_EQ(dialog->getLoginInfo().playDays, v.seriesDay);
    showOver(dialog);
    harness_->stepSeconds(0.5f);

    // Today's page is shown and marked; the days before it carry a stamp.
    auto* pages = dynamic_cast<engine::ui::PageView*>(seek(dialog, "PageView_585"));
    ASSERT_NE(pages, nullptr);
    // Pages count from 0 and series days from 1, so day 4 is page 3.
    EXPECT_EQ(pages->getCurPageIndex(), v.seriesDay - 1);
    for (int i = 0; i < 7; ++i) {
      Widget* page = engine::ui::UIHelper::seekWidgetByTag(pages, NDayLoginUILayer::kFirstPageTag + i);
      ASSERT_NE(page, nullptr);
      Widget* marks = engine::ui::UIHelper::seekWidgetByName(page, "marks");
      Widget* marker = engine::ui::UIHelper::seekWidgetByName(page, "today");
      ASSERT_TRUE(marks && marker);
      EXPECT_EQ(marker->isVisible(), i == v.seriesDay - 1) << "day " << i + 1;
      // The copy of the stamp lies in the container, beside the hidden marker.
      EXPECT_EQ(marks->getChildrenCount(), i < v.seriesDay - 1 ? 2u : 1u) << "day " << i + 1;
    }
    auto* money = dynamic_cast<engine::ui::Text*>(
        engine::ui::UIHelper::seekWidgetByName(pages->getPage(v.seriesDay - 1), "txt_money"));
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(money->getString(), "+" + std::to_string(dayMoney.at(static_cast<std::size_t>(v.seriesDay - 1))));
    // The 16th is series day 5, so this picture has stamped, current and coming days in it.
    if (v.day == 16) screenshot("daily-reward.png");

    EXPECT_FALSE(screenHearsTaps()) << "the dialog holds every touch";
    tap(seek(dialog, "btn_award"));
    expected += dayMoney.at(static_cast<std::size_t>(v.seriesDay - 1));
    EXPECT_EQ(Player::getInstance()->getMoney(), expected);
    // Read straight after the tap, before the exit animation: the payment must already be stored
    // by then, so quitting during the animation can't lose it or pay it twice.
    const Json::Value saved = storedProfile();
    EXPECT_EQ(saved["Money"].asInt(), expected);
    EXPECT_EQ(saved["NDayLoginInfo"]["Day"].asInt(), v.day);
    EXPECT_EQ(saved["NDayLoginInfo"]["Month"].asInt(), 3);
    EXPECT_EQ(saved["NDayLoginInfo"]["Year"].asInt(), 2027);
    EXPECT_EQ(saved["NDayLoginInfo"]["Hour"].asInt(), 10);
    // What is stored is the day just collected, not the next one; decideDue() adds the one at the
    // next visit.
    EXPECT_EQ(saved["NDayLoginInfo"]["PlayDays"].asInt(), v.seriesDay);
    EXPECT_FALSE(saved["NDayLoginInfo"]["IsGet"].asBool());

    // A second press pays nothing; the reward rises and the dialog goes.
    tap(seek(dialog, "btn_award"));
    EXPECT_EQ(Player::getInstance()->getMoney(), expected);
    if (v.day == 16) {
      harness_->stepSeconds(0.6f);
      screenshot("daily-reward-collected.png");
    }
    harness_->stepSeconds(1.8f);
    // The one child left is the mover that ScreenLayer adds to itself.
    EXPECT_EQ(screen_->getChildrenCount(), 1u) << "the dialog removed itself";
    EXPECT_TRUE(screenHearsTaps());

    // The same day again: no dialog, nothing changes.
    engine::Clock::advance(3600 * 5);
    // Five hours on from ten o'clock is still the same date, so the reward is not due.
    EXPECT_FALSE(NDayLoginUILayer::isDue());
    // create() gives null when nothing is due, so callers must check the result before adding it
    // to a screen.
    EXPECT_EQ(NDayLoginUILayer::create(), nullptr);
    EXPECT_EQ(Player::getInstance()->playDays, v.seriesDay);
  }
}

TEST_F(RewardsTest, TheScreenBelowStopsWhileTheRewardIsOpen) {
  NDayLoginUILayer* dialog = NDayLoginUILayer::create();
  ASSERT_NE(dialog, nullptr);
  showOver(dialog);
  // Taken after the dialog is up. An unpaused mover would gain about ten units in the second that
  // follows, so exact equality is a fair test.
  const float x = screen_->mover->getPositionX();
  harness_->stepSeconds(1.0f);
  EXPECT_EQ(screen_->mover->getPositionX(), x) << "paused under the dialog";
  tap(seek(dialog, "btn_award"));
  harness_->stepSeconds(2.0f);
  ASSERT_FALSE(isShown(dialog));
  const float after = screen_->mover->getPositionX();
  harness_->stepSeconds(1.0f);
  EXPECT_GT(screen_->mover->getPositionX(), after) << "moving again once the dialog left";
}

TEST_F(RewardsTest, MoneyStaysWithinItsLimitWhenTheRewardIsPaid) {
  // Adds the full limit on top of the starting money, so the balance sits at the cap and the
  // reward would push it over.
  Player::getInstance()->moneyChange(Player::kMaxMoney);
  ASSERT_EQ(Player::getInstance()->getMoney(), Player::kMaxMoney);
  NDayLoginUILayer* dialog = NDayLoginUILayer::create();
  ASSERT_NE(dialog, nullptr);
  showOver(dialog);
  harness_->stepSeconds(0.5f);
  tap(seek(dialog, "btn_award"));
  EXPECT_EQ(Player::getInstance()->getMoney(), Player::kMaxMoney);
  EXPECT_EQ(storedProfile()["Money"].asInt(), Player::kMaxMoney);
  // The visit still counts as collected although the balance could not grow.
  EXPECT_EQ(storedProfile()["NDayLoginInfo"]["PlayDays"].asInt(), 1);
}

TEST_F(RewardsTest, ADayWithoutRewardPaysNothingAndLetsTheTitleGo) {
  // Leaves rewards for days 1 to 5 only. With day 5 collected yesterday the dialog offers day 6,
  // whose index 5 is past the end of the list.
  Game::getInstance()->nDayLoginInfo.resize(5);
  setLogin(2027, 3, 9, 5);
  // Writes yesterday's collection to the file, so the checks below can tell an untouched profile
  // from one saved by the tap.
  Player::getInstance()->save();
  const int money = Player::getInstance()->getMoney();
  NDayLoginUILayer* dialog = NDayLoginUILayer::create();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->getLoginInfo().playDays, 6);
  showOver(dialog);
  harness_->stepSeconds(0.5f);
  tap(seek(dialog, "btn_award"));
  // The failed check is logged and the program goes on, which is why the dialog can still be
  // expected to close.
  EXPECT_EQ(logged("Assert failed: invalid data"), 1);
  EXPECT_EQ(Player::getInstance()->getMoney(), money);
  EXPECT_EQ(storedProfile()["NDayLoginInfo"]["Day"].asInt(), 9) << "nothing saved";
  EXPECT_EQ(storedProfile()["NDayLoginInfo"]["PlayDays"].asInt(), 5);
  harness_->stepSeconds(0.5f);
  EXPECT_FALSE(isShown(dialog)) << "the dialog must not hold the title for good";
  EXPECT_TRUE(screenHearsTaps());
}

TEST_F(RewardsTest, AMissingLayoutGivesNoDialog) {
  // The temporary directory has no layouts in it, so loading one fails. TearDown puts the real
  // root back.
  engine::FileUtils::getInstance()->setResourceRoot(dir_.string());
  EXPECT_EQ(NDayLoginUILayer::create(), nullptr);
  EXPECT_EQ(logged("Assert failed: ndayLoginUI.ExportJson fail"), 1);
  // Lines that mention the failing init must begin with the dialog's own class name. This is
  // checked before the other three dialogs are tried, as their failures may add lines under other
  // names.
  for (const std::string& line : log_)
    if (line.find("function:init") != std::string::npos) {
      EXPECT_EQ(line.rfind("NDayLoginUILayer ", 0), 0u) << line;
    }
  EXPECT_EQ(freeMoneyUILayer::create(), nullptr);
  EXPECT_EQ(SelectWallLayer::create(), nullptr);
  EXPECT_EQ(money_not_enough::create(), nullptr);
  EXPECT_EQ(Player::getInstance()->playDays, 0) << "nothing saved";
}

// --------------------------------------------------------- the money dialogs ----

TEST_F(RewardsTest, EachMoneyDialogHoldsTheScreenUntilItsCloseButtonFliesItOut) {
  struct Case {
    const char* what;
    // A lambda without captures converts to this plain function pointer; the casts in the rows
    // give the three dialog types one common return type.
    engine::Layer* (*make)();
    const char* close;  // by name, or by tag when null
    const char* mask;
    // Whether the close button plays the click sound; the offer-wall chooser's does not.
    bool clicks;
    float restY;  // where the layout puts "panel_ani"
  };
  const Case cases[] = {
      {"free money", [] { return static_cast<engine::Layer*>(freeMoneyUILayer::create()); }, "btn_no", "img_mask",
       true, 140},
      {"money missing", [] { return static_cast<engine::Layer*>(money_not_enough::create()); }, "guanbi", "img_mask",
       true, 150},
      {"offer walls", [] { return static_cast<engine::Layer*>(SelectWallLayer::create()); }, nullptr, "mask", false, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Layer* dialog = c.make();
    ASSERT_NE(dialog, nullptr);
    showOver(dialog);
    Widget* panel = seek(dialog, "panel_ani");
    Widget* mask = seek(dialog, c.mask);
    ASSERT_TRUE(panel && mask);
    // Drops in from 320 points above and lands where the layout puts it.
    EXPECT_GT(panel->getPositionY(), c.restY + 100);
    harness_->stepSeconds(1.1f);
    EXPECT_NEAR(panel->getPositionY(), c.restY, 0.5f);
    // The mask has faded in to 150 of 255, leaving the screen below dimly visible.
    EXPECT_EQ(mask->getOpacity(), 150);
    EXPECT_FALSE(screenHearsTaps());
    screenshot(std::string(dialog->getClassName()) + ".png");

    // Forgets earlier sounds, so the count below covers the close tap alone.
    audio_->clearRecord();
    Widget* close = c.close ? seek(dialog, c.close) : seekTag(dialog, SelectWallLayer::kCloseTag);
    tap(close);
    EXPECT_EQ(effectsPlayed(kClick), c.clicks ? 1 : 0);
    harness_->stepSeconds(0.2f);
    EXPECT_TRUE(isShown(dialog)) << "still flying out";
    // The mask clears before the panel has left, so the dialog is still on the screen with nothing
    // dimmed.
    EXPECT_EQ(mask->getOpacity(), 0);
    harness_->stepSeconds(0.3f);
    EXPECT_FALSE(isShown(dialog));
    EXPECT_TRUE(screenHearsTaps());
  }
}

TEST_F(RewardsTest, TheOfferWallChooserOverTheFreeMoneyDialog) {
  freeMoneyUILayer* freeMoney = freeMoneyUILayer::create();
  ASSERT_NE(freeMoney, nullptr);
  showOver(freeMoney);
  harness_->stepSeconds(1.1f);
  Widget* freeClose = seek(freeMoney, "btn_no");
  ASSERT_NE(freeClose, nullptr);

  audio_->clearRecord();
  tap(seek(freeMoney, "btn_no_4"));
  EXPECT_EQ(effectsPlayed(kCoin), 1) << "the first of the coin sounds";
  EXPECT_EQ(effectsPlayed("sound/hit.wav"), 0);
  SelectWallLayer* chooser = nullptr;
  // The chooser is added to the free-money dialog itself and not to the screen, so it is looked
  // for among that dialog's children.
  for (engine::Node* child : freeMoney->getChildren())
    if (auto* c = dynamic_cast<SelectWallLayer*>(child)) chooser = c;
  ASSERT_NE(chooser, nullptr);
  hold(chooser);
  harness_->stepSeconds(1.1f);
  screenshot("SelectWallLayer-over-freeMoney.png");

  // The free-money dialog's close button lies under the chooser: untouchable.
  tap(freeClose);
  // Long enough for the free-money dialog to fly out, had the tap reached its close button.
  harness_->stepSeconds(0.5f);
  EXPECT_TRUE(isShown(freeMoney));
  EXPECT_FALSE(screenHearsTaps());

  // Each wall button names its wall, every time it is pressed.
  log_.clear();
  // Two rounds show that a wall button keeps working after its first press; each wall's message
  // must then be in the log exactly twice.
  for (int round = 0; round < 2; ++round)
    for (int wall = 0; wall < SelectWallLayer::kWallCount; ++wall)
      tap(seekTag(chooser, SelectWallLayer::kFirstWallTag + wall));
  for (int wall = 0; wall < SelectWallLayer::kWallCount; ++wall)
    EXPECT_EQ(logged("offer wall " + std::to_string(wall)), 2) << wall;
  EXPECT_TRUE(isShown(chooser));

  // Closing the chooser leaves the free-money dialog, still modal.
  tap(seekTag(chooser, SelectWallLayer::kCloseTag));
  harness_->stepSeconds(0.5f);
  EXPECT_FALSE(isShown(chooser));
  EXPECT_TRUE(isShown(freeMoney));
  // The chooser's exit must not give the touches back to the screen while its parent dialog is
  // still open.
  EXPECT_FALSE(screenHearsTaps());
  tap(freeClose);
  harness_->stepSeconds(0.5f);
  EXPECT_FALSE(isShown(freeMoney));
  EXPECT_TRUE(screenHearsTaps());
}

TEST_F(RewardsTest, TheShopButtonLeadsToFreeMoneyAndLetsTheScreenBehindTheNoticeBeTouched) {
  money_not_enough* notice = money_not_enough::create();
  ASSERT_NE(notice, nullptr);
  showOver(notice);
  harness_->stepSeconds(1.1f);
  audio_->clearRecord();
  tap(seek(notice, "btn_shop"));
  EXPECT_EQ(effectsPlayed(kCoin), 1);
  harness_->stepSeconds(1.1f);
  // Pressing the shop button doesn't close the notice; both dialogs are on the screen from here
  // on.
  EXPECT_TRUE(isShown(notice));
  // The free-money dialog is up over the notice, modal until it closes.
  freeMoneyUILayer* freeMoney = nullptr;
  // Here the free-money dialog is a sibling of the notice under the screen, unlike the chooser,
  // which is a child of the dialog that opened it.
  for (engine::Node* child : screen_->getChildren())
    if (auto* dialog = dynamic_cast<freeMoneyUILayer*>(child)) freeMoney = dialog;
  ASSERT_NE(freeMoney, nullptr);
  hold(freeMoney);
  EXPECT_FALSE(screenHearsTaps());
  tap(seek(freeMoney, "btn_no"));
  harness_->stepSeconds(0.5f);
  EXPECT_FALSE(isShown(freeMoney));
  EXPECT_TRUE(isShown(notice));
  EXPECT_TRUE(screenHearsTaps()) << "the notice no longer holds the touches";
  // Its own buttons still work: the close button flies it out.
  tap(seek(notice, "guanbi"));
  harness_->stepSeconds(0.5f);
  EXPECT_FALSE(isShown(notice));
}

TEST_F(RewardsTest, NoCoinSoundInTheDataIsLoggedNotPlayed) {
  // Stands for a game record without coin sounds; picking the first entry of an empty list must be
  // avoided, not attempted.
  Game::getInstance()->moneyAudio.clear();
  money_not_enough* notice = money_not_enough::create();
  ASSERT_NE(notice, nullptr);
  showOver(notice);
  harness_->stepSeconds(1.1f);
  audio_->clearRecord();
  tap(seek(notice, "btn_shop"));
  EXPECT_EQ(logged("data/data.dat: the game record has no \"MoneyAudio\" sound"), 1);
  // The record must be quite empty: no other sound, such as the click, is played instead.
  EXPECT_TRUE(audio_->record().empty());
}

TEST_F(RewardsTest, ButtonsActOnReleaseOnlyAndScaleBack) {
  money_not_enough* notice = money_not_enough::create();
  ASSERT_NE(notice, nullptr);
  showOver(notice);
  harness_->stepSeconds(1.1f);
  Widget* shop = seek(notice, "btn_shop");
  ASSERT_NE(shop, nullptr);
  // Measured before the press, because the button shrinks while it is held.
  const engine::Rect box = shop->getWorldBoundingBox();
  harness_->down(box.getMidX(), box.getMidY());
  harness_->stepSeconds(0.1f);
  // The pressed button shrinks to nine tenths, and only a release over it sets off its action.
  EXPECT_FLOAT_EQ(shop->getScale(), 0.9f);
  EXPECT_EQ(effectsPlayed(kCoin), 0) << "pressing is not releasing";
  // Released away from the button: cancelled, no shop, back to full size.
  harness_->up(5, 600);
  harness_->stepSeconds(0.1f);
  EXPECT_FLOAT_EQ(shop->getScale(), 1.0f);
  EXPECT_EQ(effectsPlayed(kCoin), 0);
  // The cancelled press leaves the notice open and still holding the touches.
  EXPECT_FALSE(screenHearsTaps());
}


TEST_F(RewardsTest, EachDialogOpensAsAScreenOverTheTitlePicture) {
  // The screens must be registered before showScreen() or screens::create() can find them by name.
  registerRewardScreens();
  const struct {
    const char* screen;
    const char* dialog;
  } cases[] = {{"daily_reward", "NDayLoginUILayer"},
               {"free_money", "freeMoneyUILayer"},
               {"offer_walls", "SelectWallLayer"},
               {"money_not_enough", "money_not_enough"}};
  // Depth-first search by class name. A lambda can't refer to itself, so it is passed in as the
  // last argument, and the return type is spelled out because the recursive call needs it.
  auto findDialog = [](engine::Node* node, const std::string& cls, auto&& self) -> engine::Node* {
    if (cls == node->getClassName()) return node;
    for (engine::Node* child : node->getChildren())
      if (engine::Node* hit = self(child, cls, self)) return hit;
    return nullptr;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen);
    engine::Scene* scene = harness_->showScreen(c.screen);
    ASSERT_NE(scene, nullptr);
    harness_->stepSeconds(1.1f);
    // The daily screen has its dialog because the fixture's profile has never collected; no award
    // button is pressed in this loop, so that stays true.
    EXPECT_NE(findDialog(scene, c.dialog, findDialog), nullptr);
    screenshot(std::string("screen-") + c.screen + ".png");
  }
  // Once collected, the daily screen shows the title picture alone.
  setLogin(2027, 3, 10, 1);
  // Only built, not shown: the scene's content is enough to see that no dialog was added.
  engine::Scene* scene = engine::screens::create("daily_reward", "");
  // A reward that is not due must still give a usable scene, not null.
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(findDialog(scene, "NDayLoginUILayer", findDialog), nullptr);
}

}  // namespace

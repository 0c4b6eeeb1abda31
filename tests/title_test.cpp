// The title screen and its dialogs with the shipped layouts, data and
// starting profile: what each button does when tapped at its centre, the
// start advertisement once per run, the author badge, the sound switch and
// its persisted volumes, the profile reset, dialogs taking every touch, the
// 0.4-second exit, and missing layout files.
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
#include "engine/app/Scene.h"
#include "engine/app/ScreenRegistry.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/input/KeyDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Renderer.h"
#include "engine/ui/ActionManagerEx.h"
#include "engine/ui/Button.h"
#include "logic/CGLayer.h"
#include "logic/Player.h"
#include "logic/UI/Game.h"
#include "logic/UI/NDayLoginUILayer.h"
#include "logic/UI/NoticeDialog.h"
#include "logic/UI/NoticeToast.h"
#include "logic/UI/TitleScreens.h"
#include "logic/UI/clear_layer.h"
#include "logic/UI/settingLayer.h"
#include "logic/UI/startUILayer.h"
#include "support/LogCapture.h"
#include "support/SceneHarness.h"
#include "support/StoredProfile.h"
#include "support/TempDir.h"
#include "template/TemplateMgr.h"

namespace fs = std::filesystem;

namespace {

// SetUp registers the four static methods under this class name with the signature "()V". The
// missing-method test has to pass the same class, method and signature to take one of them away
// again.
constexpr const char* kJavaClass = "com/Palvek/Orrin/Brask/gav52817/showAdHelper";

// A screen that stands in for the world map.
class MapStandIn : public engine::Scene {
 public:
  WF_CREATE_FUNC(MapStandIn)
  const char* getClassName() const override { return "MapStandIn"; }
};

class TitleTest : public ::testing::Test {
 protected:
  // A failed assertion in here leaves SetUp at once: googletest then skips the test body but still
  // runs TearDown, so TearDown has to cope with members that were not yet created.
  void SetUp() override {
    dir_ = makeTempDir("wf-title");
    ASSERT_FALSE(dir_.empty());
    oldRoot_ = engine::FileUtils::getInstance()->getResourceRoot();
    engine::FileUtils::getInstance()->setResourceRoot(WF_TEST_RES_DIR);
    // Volumes that the tests persist land in the temporary directory, so each test starts without
    // stored settings and leaves none behind.
    engine::UserDefault::getInstance()->setFilePath((dir_ / "settings.json").string());
    engine::AudioEngine::init(engine::AudioEngine::Backend::Null);
    harness_ = std::make_unique<SceneHarness>();
    renderer_ = engine::Renderer::createOffscreen(960, 640);
    ASSERT_NE(renderer_, nullptr);
    ASSERT_NE(TemplateMgr::getInstance(), nullptr);
    Player::getInstance()->init();  // the shipped starting profile: a first play
    // Has to follow init, so that the login fields are written onto the loaded starting profile.
    collectedToday();
    engine::JavaBridge::getInstance()->clear();
    // The handlers do nothing, because the tests read only the bridge's call log. "()V" is the JNI
    // signature for no arguments and no result.
    for (const char* method : {"showMyAdOnStart", "showBannerAd", "linkToScore", "linkToMoreGame"}) {
      engine::JavaBridge::getInstance()->registerStaticMethod(kJavaClass, method, "()V", [] {});
    }
    registerTitleScreens();
  }
  // Teardown runs from users to what they use. The scenes go first, while the managers they refer
  // to still exist. The pool is drained once for what the scenes leave behind and again for what
  // releasing the managers leaves. The resource root is put back because the file utilities are a
  // singleton that outlives the test, and the directory goes last, after the settings that live in
  // it.
  void TearDown() override {
    harness_.reset();
    engine::drainCurrentPool();
    engine::ui::ActionManagerEx::destroyInstance();
    SoundMgr::purge();
    Player::release();
    Game::gameRelease();
    TemplateMgr::release();
    engine::drainCurrentPool();
    renderer_.reset();
    engine::JavaBridge::getInstance()->clear();
    engine::AudioEngine::end();
    engine::UserDefault::destroyInstance();
    engine::FileUtils::getInstance()->setResourceRoot(oldRoot_);
    fs::remove_all(dir_);
  }

  // Today's daily reward counts as collected, so no dialog covers the title.
  static void collectedToday() {
    // The C time struct counts years from 1900 and months from 0, so March 2024 comes as 124 and 2
    // and is stored as 2024 and 3.
    const std::tm now = engine::Clock::localTime();
    Player* player = Player::getInstance();
    player->loginYear = now.tm_year + 1900;
    player->loginMonth = now.tm_mon + 1;
    player->loginDay = now.tm_mday;
    player->loginHour = now.tm_hour;
    player->playDays = 1;
    player->isGet = false;
  }

  // Shows a new title scene and lets it settle.
  startUILayer* showTitle() { return harness_->showScreen("title") ? title() : nullptr; }
  // Asks the harness again on each call, so a test can compare the result with an earlier pointer
  // to see whether the same title is still on screen.
  startUILayer* title() { return harness_->screenLayer<startUILayer>(); }
  engine::Node* child(const std::string& name) { return harness_->find(name); }
  // Searches depth first, starting with the node itself, and returns the first match in child
  // order, or null when no node has the tag. The starting node must not be null.
  engine::Node* byTag(engine::Node* node, int tag) {
    if (node->getTag() == tag) return node;
    for (engine::Node* c : node->getChildren())
      if (engine::Node* hit = byTag(c, tag)) return hit;
    return nullptr;
  }
  // Taps the centre of the node's world bounding box.
  void tapOn(engine::Node* node) {
    // This assertion ends only the helper. For a missing widget the failure is recorded, but the
    // calling test carries on with its next line.
    ASSERT_NE(node, nullptr);
    const engine::Rect box = node->getWorldBoundingBox();
    // The tap goes to a screen position, not to the node itself, so whatever lies on top at that
    // point may take it. The tests of covered buttons depend on this.
    harness_->tap(box.getMidX(), box.getMidY());
    harness_->step();
  }
  void tapNamed(const std::string& name) { tapOn(child(name)); }
  const std::vector<std::string>& javaCalls() { return engine::JavaBridge::getInstance()->getCallLog(); }

  template <class T>
  T* dialog() {
    return harness_->findOfType<T>();
  }
  // Opens the settings and waits for the panel to land.
  settingLayer* openSettings() {
    // Needs a title on screen. The wait of 1.1 seconds covers the panel's entrance, since later
    // taps aim at where the widgets stand at that moment. The result is null when no dialog was
    // built.
    tapOn(byTag(title(), startUILayer::kSettingTag));
    harness_->stepSeconds(1.1f);
    return dialog<settingLayer>();
  }

  fs::path dir_;
  std::string oldRoot_;
  std::unique_ptr<engine::Renderer> renderer_;
  // Declared after the renderer, so it is destroyed before it even without the explicit resets in
  // TearDown.
  std::unique_ptr<SceneHarness> harness_;
};

TEST_F(TitleTest, BuildsItsWidgetsAndPlaysTheOutOfBattleMusic) {
  startUILayer* layer = showTitle();
  ASSERT_NE(layer, nullptr);
  for (int tag : {startUILayer::kPlayTag, startUILayer::kSettingTag, startUILayer::kInfoTag}) {
    // The cast gives null both for a missing node and for a node of another type, so one check
    // covers the two.
    EXPECT_NE(dynamic_cast<engine::ui::Button*>(byTag(layer, tag)), nullptr) << "tag " << tag;
  }
  EXPECT_NE(child("btnMoreGame"), nullptr);
  EXPECT_NE(child("btnScore"), nullptr);
  EXPECT_EQ(SoundMgr::getInstance()->getCurrentMusic(), Game::getInstance()->uiBGMusic);
  // Without this check the comparison above would also pass if both names were empty.
  EXPECT_FALSE(Game::getInstance()->uiBGMusic.empty());
}

TEST_F(TitleTest, DueDailyRewardOpensOverTheTitle) {
  if (!engine::FileUtils::getInstance()->isFileExist(NDayLoginUILayer::kLayoutFile)) {
    GTEST_SKIP() << "no daily reward layout yet";
  }
  showTitle();
  EXPECT_EQ(dialog<NDayLoginUILayer>(), nullptr) << "collected today";
  // No calendar day is 0, so the stored date cannot match today, whatever day the test runs on.
  Player::getInstance()->loginDay = 0;  // last collected on another day
  ASSERT_TRUE(NDayLoginUILayer::isDue());
  // The first title is not reused: a second one is shown because the reward is looked at when a
  // title appears.
  startUILayer* layer = showTitle();
  NDayLoginUILayer* daily = dialog<NDayLoginUILayer>();
  ASSERT_NE(daily, nullptr);
  EXPECT_EQ(daily->getParent(), layer);
}

TEST_F(TitleTest, StartAdvertisementOncePerRunBannerEveryTime) {
  showTitle();
  // Comparing whole vectors checks the order and the absence of further calls, as well as the
  // names.
  EXPECT_EQ(javaCalls(), (std::vector<std::string>{"showMyAdOnStart", "showBannerAd"}));
  EXPECT_TRUE(Player::getInstance()->getIsShowStartAd());

  engine::JavaBridge::getInstance()->clearCallLog();
  showTitle();
  // Gives a delayed advertisement a full second to appear before the log is read. The new layer
  // knows of the first showing through the player's flag.
  harness_->stepSeconds(1.0f);
  EXPECT_EQ(javaCalls(), (std::vector<std::string>{"showBannerAd"}));
}

TEST_F(TitleTest, MissingStartAdMethodIsLoggedAndLeavesTheFlagUnset) {
  engine::JavaBridge::getInstance()->unregisterStaticMethod(kJavaClass, "showMyAdOnStart", "()V");
  LogCapture log;
  showTitle();
  // The expected text says that the JNI function does not exist. The banner call checked below
  // shows that the failure does not stop the rest of the title's start.
  EXPECT_TRUE(log.has("jni:此函数不存在"));
  EXPECT_FALSE(Player::getInstance()->getIsShowStartAd());
  EXPECT_EQ(javaCalls(), (std::vector<std::string>{"showBannerAd"}));
}

TEST_F(TitleTest, LinksCallTheirJavaMethods) {
  showTitle();
  // Showing the title has already logged its advertisement calls, so they are cleared to leave
  // only what the taps cause.
  engine::JavaBridge::getInstance()->clearCallLog();
  tapNamed("btnScore");
  tapNamed("btnMoreGame");
  EXPECT_EQ(javaCalls(), (std::vector<std::string>{"linkToScore", "linkToMoreGame"}));
}

TEST_F(TitleTest, InfoButtonTogglesTheAuthorBadge) {
  startUILayer* layer = showTitle();
  engine::ui::Button* badge = layer->getAuthorButton();
  engine::Node* info = byTag(layer, startUILayer::kInfoTag);
  ASSERT_NE(badge, nullptr);
  ASSERT_NE(info, nullptr);
  // The tag does not fit a positive 32-bit int: 0xAABBCCDD is 2864434397 and becomes -1430532899
  // after the cast. The lookup must use the same cast, and the next check pins the negative sign.
  EXPECT_EQ(byTag(layer, static_cast<int>(0xAABBCCDDu)), badge);
  EXPECT_LT(badge->getTag(), 0);
  EXPECT_EQ(badge->getLocalZOrder(), -1);
  // With a common parent the two positions share one coordinate system, so they can be compared
  // directly below.
  EXPECT_EQ(badge->getParent(), info->getParent());
  EXPECT_EQ(badge->getSize().width, 100.0f);
  EXPECT_EQ(badge->getSize().height, 100.0f);
  EXPECT_EQ(badge->getNormalTextureName(), "icon/qkzpe2.png");
  EXPECT_EQ(badge->getPressedTextureName(), "icon/qkzpe1.png");
  EXPECT_TRUE(badge->getChildren().empty()) << "button 6's symbol stays on button 6";
  const engine::Vec2 home = info->getPosition();
  EXPECT_EQ(badge->getPosition(), home);
  // While hidden, the badge lies at the same spot as the info button, so it must not accept
  // touches there.
  EXPECT_FALSE(badge->isTouchEnabled());
  EXPECT_FALSE(layer->isAuthorShown());

  tapOn(info);
  // The badge travels to its place, so its position is read only after a quarter of a second. The
  // same wait is used for the way back.
  harness_->stepSeconds(0.25f);
  EXPECT_EQ(badge->getPosition(), home + engine::Vec2(0, 90));
  EXPECT_TRUE(badge->isTouchEnabled());
  EXPECT_TRUE(layer->isAuthorShown());
  // The author's text is an in-game dialog (a system message box may never
  // show under a plain X server); the back key closes it.
  tapOn(badge);
  harness_->stepSeconds(1.1f);
  ASSERT_NE(dialog<NoticeDialog>(), nullptr);
  engine::defaultKeyDispatcher().dispatch("back");
  harness_->stepSeconds(0.5f);
  EXPECT_EQ(dialog<NoticeDialog>(), nullptr);

  tapOn(info);
  harness_->stepSeconds(0.25f);
  EXPECT_EQ(badge->getPosition(), home);
  EXPECT_FALSE(badge->isTouchEnabled());
  EXPECT_FALSE(layer->isAuthorShown());
}

TEST_F(TitleTest, PlayLeadsToTheCutSceneOnAFirstPlayElseToTheMap) {
  ASSERT_TRUE(Player::getInstance()->getIsFristPlay());
  showTitle();
  tapOn(byTag(title(), startUILayer::kPlayTag));
  harness_->stepSeconds(1.0f);
  engine::Scene* scene = harness_->director().getRunningScene();
  ASSERT_NE(scene, nullptr);
  // Guards the call to front() below, which is undefined on an empty list.
  ASSERT_FALSE(scene->getChildren().empty());
  EXPECT_NE(dynamic_cast<CGLayer*>(scene->getChildren().front()), nullptr);

  // Not a first play, and no map screen registered yet: the title stays.
  Player::getInstance()->setIsFristPlay(false);
  showTitle();
  ASSERT_FALSE(engine::screens::has("map"));
  {
    LogCapture log;
    tapOn(byTag(title(), startUILayer::kPlayTag));
    harness_->stepSeconds(1.0f);
    EXPECT_TRUE(log.has("no map screen"));
    EXPECT_NE(title(), nullptr);
  }

  engine::screens::add("map", [](const std::string&) -> engine::Scene* { return MapStandIn::create(); });
  tapOn(byTag(title(), startUILayer::kPlayTag));
  // The two waits lie on either side of the fade: after 0.5 seconds the map must not be running
  // yet, and after 1.0 seconds, past the 0.8, it must be.
  harness_->stepSeconds(0.5f);
  EXPECT_EQ(dynamic_cast<MapStandIn*>(harness_->director().getRunningScene()), nullptr) << "fading for 0.8 s";
  harness_->stepSeconds(0.5f);
  EXPECT_NE(dynamic_cast<MapStandIn*>(harness_->director().getRunningScene()), nullptr);
}

TEST_F(TitleTest, SettingsTakeEveryTouchAndCloseAfterTheExitAnimation) {
  startUILayer* layer = showTitle();
  settingLayer* settings = openSettings();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->getParent(), layer);

  // The title's buttons are under the dialog's mask: nothing reaches them.
  engine::JavaBridge::getInstance()->clearCallLog();
  tapOn(child("btnScore"));
  tapOn(byTag(layer, startUILayer::kPlayTag));
  harness_->stepSeconds(1.0f);
  EXPECT_TRUE(javaCalls().empty());
  // The same layer pointer proves that the tap on play did not replace the scene, even after a
  // second in which a transition could have finished.
  EXPECT_EQ(title(), layer);
  EXPECT_EQ(dialog<settingLayer>(), settings);

  tapNamed("close");
  // The waits bracket the exit of 0.4 seconds: the dialog is still there at about 0.3 and gone at
  // about 0.45.
  harness_->stepSeconds(0.3f);
  EXPECT_EQ(dialog<settingLayer>(), settings) << "still flying out";
  harness_->stepSeconds(0.15f);
  EXPECT_EQ(dialog<settingLayer>(), nullptr);

  // The same tap works now, so the earlier silence came from the dialog and not from a dead
  // button.
  tapOn(child("btnScore"));
  EXPECT_EQ(javaCalls(), (std::vector<std::string>{"linkToScore"}));
}

TEST_F(TitleTest, SoundSwitchShowsTheMusicVolumeAndPersistsBothVolumes) {
  showTitle();
  // The switch shows off at 0.4 and, near the end of this test, on at 0.5, so the point where it
  // changes lies above 0.4 and not above 0.5.
  SoundMgr::getInstance()->setBackgroundMusicVolume(0.4f);
  ASSERT_NE(openSettings(), nullptr);
  engine::Node* icon = child("effectsMusiceIcon");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->getPosition(), settingLayer::kSwitchOffPosition);
  EXPECT_FLOAT_EQ(SoundMgr::getInstance()->getBackgroundMusicVolume(), 0.4f) << "opening changes nothing";

  auto* settings = engine::UserDefault::getInstance();
  tapNamed("btn_ok");
  EXPECT_EQ(icon->getPosition(), settingLayer::kSwitchOnPosition);
  EXPECT_FLOAT_EQ(SoundMgr::getInstance()->getBackgroundMusicVolume(), 1.0f);
  EXPECT_FLOAT_EQ(SoundMgr::getInstance()->getEffectsVolume(), 1.0f);
  // The default of -1 is no volume the switch can set, so a key that was never written fails here
  // and cannot pass for a stored 0.
  EXPECT_FLOAT_EQ(settings->getFloatForKey(SoundMgr::kMusicVolumeKey, -1), 1.0f);

  tapNamed("btn_no");
  EXPECT_EQ(icon->getPosition(), settingLayer::kSwitchOffPosition);
  EXPECT_FLOAT_EQ(settings->getFloatForKey(SoundMgr::kMusicVolumeKey, -1), 0.0f);
  EXPECT_FLOAT_EQ(settings->getFloatForKey(SoundMgr::kEffectsVolumeKey, -1), 0.0f);

  // A new dialog reads the switch from the volume again.
  SoundMgr::getInstance()->setBackgroundMusicVolume(0.5f);
  tapNamed("close");
  harness_->stepSeconds(0.5f);
  ASSERT_NE(openSettings(), nullptr);
  // The icon is looked up again because the earlier pointer belongs to the dialog that was closed.
  EXPECT_EQ(child("effectsMusiceIcon")->getPosition(), settingLayer::kSwitchOnPosition);
}

TEST_F(TitleTest, ResetAsksFirstThenResetsAndSavesTheProfile) {
  Player* player = Player::getInstance();
  // The profile is first given values that differ from a fresh one, so that each later check can
  // tell a reset from a profile that was empty anyway.
  player->moneyChange(500);
  player->setIsFristPlay(false);
  player->addPassedRound(30045);
  player->save();
  const int money = player->getMoney();
  ASSERT_GT(money, 0);
  startUILayer* layer = showTitle();
  settingLayer* settings = openSettings();
  ASSERT_NE(settings, nullptr);

  tapNamed("reset");
  harness_->stepSeconds(1.1f);
  clear_layer* confirm = dialog<clear_layer>();
  ASSERT_NE(confirm, nullptr);
  EXPECT_EQ(confirm->getParent(), settings);
  // The settings under the reset dialog are out of reach too.
  const float volume = SoundMgr::getInstance()->getBackgroundMusicVolume();
  harness_->tap(settingLayer::kSwitchOffPosition.x, settingLayer::kSwitchOffPosition.y);
  harness_->step();
  EXPECT_FLOAT_EQ(SoundMgr::getInstance()->getBackgroundMusicVolume(), volume);

  // Declining closes only the question. The settings stay open, which is what lets the next tap
  // find the reset button again.
  tapNamed("Button_no");
  harness_->stepSeconds(0.5f);
  EXPECT_EQ(dialog<clear_layer>(), nullptr);
  EXPECT_EQ(player->getMoney(), money) << "cancelled";
  EXPECT_FALSE(player->getIsFristPlay());

  tapNamed("reset");
  harness_->stepSeconds(1.1f);
  tapNamed("Button_ok");
  // Read right after the tap, while the dialog is still on screen: the reset happens at once and
  // does not wait for the exit animation. The player object stays the same, so the pointer taken
  // at the start is still good.
  EXPECT_EQ(player->getMoney(), 0);
  EXPECT_TRUE(player->getIsFristPlay());
  EXPECT_TRUE(player->getPassedRounds().empty());
  // Reads the saved copy, so a reset made only in memory would fail here.
  const Json::Value stored = storedProfile();
  EXPECT_EQ(stored["Money"].asInt(), 0);
  EXPECT_TRUE(stored["IsFristPlay"].asBool());
  // This key still holds the round added above after the reset. The default 0 would reveal a
  // missing key.
  EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("scene", 0), 30045);
  harness_->stepSeconds(0.3f);
  EXPECT_NE(dialog<clear_layer>(), nullptr) << "still flying out";
  harness_->stepSeconds(0.15f);
  EXPECT_EQ(dialog<clear_layer>(), nullptr);
  // Done: the settings close with it and a notice says what happened.
  EXPECT_EQ(dialog<settingLayer>(), nullptr);
  EXPECT_NE(dialog<NoticeToast>(), nullptr);
  EXPECT_EQ(title(), layer);
}

TEST_F(TitleTest, MissingLayoutFilesAreLoggedAndBuildNothing) {
  const std::string empty = (dir_ / "res").string();
  fs::create_directories(empty);
  engine::FileUtils::getInstance()->setResourceRoot(empty);
  struct Case {
    const char* file;
    bool built;
  };
  LogCapture log;
  // The capture above has to exist before this array, because its initialisers already try to
  // build the three screens and so produce the log lines.
  const Case cases[] = {{startUILayer::kLayoutFile, startUILayer::createScene() != nullptr},
                        {settingLayer::kLayoutFile, settingLayer::create() != nullptr},
                        {clear_layer::kLayoutFile, clear_layer::create() != nullptr}};
  for (const Case& c : cases) {
    EXPECT_FALSE(c.built) << c.file;
    EXPECT_TRUE(log.has(c.file)) << c.file;
  }
  engine::FileUtils::getInstance()->setResourceRoot(WF_TEST_RES_DIR);
  // A title whose settings layout is missing still runs: the tap only logs.
  showTitle();
  // The root is switched only now, after the title was built from the real files, so just the
  // settings layout is missing when the button is tapped.
  engine::FileUtils::getInstance()->setResourceRoot(empty);
  tapOn(byTag(title(), startUILayer::kSettingTag));
  EXPECT_EQ(dialog<settingLayer>(), nullptr);
}

// The badge hides behind button 6 at z -1, so the background picture must
// lie deeper still for the shown badge to be seen. With WF_TITLE_SHOTS set to
// a directory, the title and both dialogs are saved there as pictures.
TEST_F(TitleTest, ShownAuthorBadgeIsDrawnOverTheBackground) {
  startUILayer* layer = showTitle();
  // Null when the variable is unset. Drawing and the pixel check run either way, and only the
  // saving of pictures depends on it.
  const char* shots = std::getenv("WF_TITLE_SHOTS");
  const auto draw = [&](const char* shot) {
    renderer_->beginFrame(engine::Color4B::BLACK);
    renderer_->drawScene(harness_->director().getRunningScene());
    renderer_->endFrame();
    if (shots) renderer_->saveScreenshot(std::string(shots) + "/" + shot + ".png");
  };
  // Computed before the tap, so both readings use the same pixel. The node position serves as a
  // screen position, which holds only while the button's parent is neither shifted nor scaled. A
  // button at y 100 gives a badge at y 190, read from image row 640 - 190 = 450.
  const engine::Vec2 shown = byTag(layer, startUILayer::kInfoTag)->getPosition() + engine::Vec2(0, 90);
  // The pixel at the badge's centre, image rows counted from the top.
  const auto centre = [&] { return renderer_->readPixel(int(shown.x), 640 - int(shown.y)); };
  draw("title");
  // Taken while the badge is still hidden, as the reference for the second reading.
  const engine::Color4B background = centre();
  tapOn(byTag(layer, startUILayer::kInfoTag));
  harness_->stepSeconds(0.25f);
  draw("title_badge");
  const engine::Color4B badge = centre();
  EXPECT_FALSE(badge.r == background.r && badge.g == background.g && badge.b == background.b);

  if (shots) {
    openSettings();
    draw("settings");
    tapNamed("reset");
    harness_->stepSeconds(1.1f);
    draw("reset");
  }
}

}  // namespace

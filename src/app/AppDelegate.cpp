// Start-up, background and foreground, and shutdown of the game.
#include "app/AppDelegate.h"

#include <string>

#include "app/DemoScene.h"
#include "app/GalleryScene.h"
#include "common/LuaHelper.h"
#include "common/SoundMgr.h"
#include "engine/app/Director.h"
#include "engine/app/Scene.h"
#include "engine/app/ScreenRegistry.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/ActionManagerEx.h"
#include "logic/AutoPlayer.h"
#include "logic/BattleScreens.h"
#include "logic/EnemyAIFactory.h"
#include "logic/CutsceneScreens.h"
#include "logic/Player.h"
#include "logic/TeachLayer.h"
#include "logic/UI/DesktopAnswers.h"
#include "logic/UI/Game.h"
#include "logic/ResultScreens.h"
#include "logic/UI/MapScreens.h"
#include "logic/UI/RewardScreens.h"
#include "logic/UI/TitleScreens.h"
#include "template/TemplateMgr.h"


namespace {

constexpr const char* kTag = "AppDelegate";
constexpr const char* kDataFile = "data/data.dat";

constexpr const char* kMainSheet = "vorn0.plist";

void registerScreens() {
  engine::screens::add("demo", [](const std::string&) -> engine::Scene* { return DemoScene::create(); });
  registerGalleryScreen();
  registerCutsceneScreens();
  registerTitleScreens();
  registerRewardScreens();
  registerMapScreens();
  registerBattleScreens();
  registerResultScreens();
}

// Tells the player why the game cannot start: the data file is missing, or
// it is there but does not decode into the design document.
void reportDataFailure() {
  const bool present = engine::FileUtils::getInstance()->isFileExist(kDataFile);
  const std::string text = std::string("The game data file \"") + kDataFile + "\" " +
                           (present ? "could not be decoded or parsed" : "is missing") +
                           ". The game cannot start; reinstalling it should restore the file.";
  engine::showMessageBox(AppDelegate::identity().title + " cannot start", text);
}

int storedSize(engine::UserDefault* settings, const char* key) {
  const int value = settings->getIntegerForKey(key, 0);
  if (value >= 0) return value;
  WF_LOG_WARN(kTag, "%s: \"%s\" = %d is not a frame size; measuring again", settings->getFilePath().c_str(), key,
              value);
  return 0;
}

// The window remembered from the last session: a first launch measures the
// frame and keeps it; later launches open at the kept size unless the command
// line names one (then the named size is kept). Headless runs draw at the
// size they were given and touch nothing.
void applyStoredFrameSize() {
  const engine::AppOptions& options = engine::Application::options();
  if (options.headless) return;
  engine::Director* director = engine::Director::getInstance();
  engine::UserDefault* settings = engine::UserDefault::getInstance();
  int width = storedSize(settings, AppDelegate::kWidthKey);
  int height = storedSize(settings, AppDelegate::kHeightKey);
  const bool commandLineSize = options.windowWidth > 0;
  if (width == 0 || height == 0 || commandLineSize) {
    const engine::Size frame = director->getFrameSize();
    width = static_cast<int>(frame.width);
    height = static_cast<int>(frame.height);
    settings->setIntegerForKey(AppDelegate::kWidthKey, width);
    settings->setIntegerForKey(AppDelegate::kHeightKey, height);
  }
  director->setFrameSize(engine::Size(static_cast<float>(width), static_cast<float>(height)));
  if (!commandLineSize && !options.fullscreen && settings->getBoolForKey(AppDelegate::kFullscreenKey, false))
    engine::Application::requestFullscreen(true);
}

engine::Scene* createFirstScene() {
  const engine::AppOptions& options = engine::Application::options();
  if (!options.startScreen.empty()) return engine::screens::create(options.startScreen, options.startArgument);
  return engine::screens::create(engine::screens::has("title") ? "title" : "demo", "");
}

}  // namespace

engine::GameIdentity AppDelegate::identity() { return {"Wagonfire", "wagonfire", engine::Size(960, 640)}; }

bool AppDelegate::applicationDidFinishLaunching() {
  if (!TemplateMgr::getInstance()) {
    reportDataFailure();
    return false;
  }
  servicesStarted_ = true;
  LuaHelper::getInstance()->init();

  applyStoredFrameSize();
  engine::Director* director = engine::Director::getInstance();
  director->setAnimationInterval(1.0 / 60.0);
  engine::FileUtils::getInstance()->addSearchPath("ui");
  engine::FileUtils::getInstance()->addSearchPath("lua");

  // A missing or broken file is logged by the loaders; the game goes on without it.
  engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kMainSheet);

  // Loading the profile also makes the game-wide state and its energy timer.
  Player::getInstance()->init();

  registerScreens();
  if (engine::Application::options().autoplay) AutoPlayer::install();
  DesktopAnswers::registerLinks();
  engine::Scene* first = createFirstScene();
  if (!first) return false;
  director->runWithScene(first);
  return true;
}

void AppDelegate::applicationDidEnterBackground() {
  engine::Director::getInstance()->stopAnimation();
  SoundMgr::getInstance()->stopBgMusice();
}

void AppDelegate::applicationWillEnterForeground() {
  engine::Director::getInstance()->startAnimation();
  // Also after leaving during a battle: the way back always plays the UI music.
  SoundMgr::getInstance()->playBgMusice(Game::getInstance()->uiBGMusic, true);
}

void AppDelegate::applicationWindowChanged(const engine::Size& frame, bool fullscreen) {
  engine::UserDefault* settings = engine::UserDefault::getInstance();
  settings->setBoolForKey(kFullscreenKey, fullscreen);
  // Fullscreen has the screen's size; the window to come back to keeps its own.
  if (fullscreen) return;
  settings->setIntegerForKey(kWidthKey, static_cast<int>(frame.width));
  settings->setIntegerForKey(kHeightKey, static_cast<int>(frame.height));
}

AppDelegate::~AppDelegate() { shutdown(); }

void AppDelegate::shutdown() {
  // A launch that stopped at the data file made nothing to release.
  if (!servicesStarted_) return;
  servicesStarted_ = false;
  AutoPlayer::uninstall();
  EnemyAIFactory::releaseEnemyAIFactory();
  TemplateMgr::release();
  LuaHelper::release();
  // The layout reader keeps no cache of its own; the widget actions and the
  // armature descriptions are the engine's UI-side caches.
  engine::ui::ActionManagerEx::destroyInstance();
  engine::ArmatureDataManager::destroyInstance();
  Player::release();
  Game::gameRelease();
  // A run that never made a sound has no manager to purge.
  if (SoundMgr::hasInstance()) SoundMgr::purge();
  TeachLayer::TeachLayerRelease();
  // The enemy-AI factory arrives with the battle and is released last.
}

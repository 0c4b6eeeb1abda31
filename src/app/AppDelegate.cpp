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
#include "logic/CutsceneScreens.h"
#include "logic/Player.h"
#include "logic/TeachLayer.h"
#include "logic/UI/Game.h"
#include "logic/ResultScreens.h"
#include "logic/UI/MapScreens.h"
#include "logic/UI/RewardScreens.h"
#include "logic/UI/TitleScreens.h"
#include "template/TemplateMgr.h"


namespace {

constexpr const char* kTag = "AppDelegate";
constexpr const char* kDataFile = "data/data.dat";
constexpr float kDesignWidth = 960;
constexpr float kDesignHeight = 640;

// The armatures every screen may show, registered in this order.
constexpr const char* kSharedArmatures[] = {
    "armature/moxing/mache.ExportJson", "armature/moxing/zhujue.ExportJson", "armature/moxing/chilun.ExportJson",
    "armature/dankai.ExportJson",       "armature/guangqiu.ExportJson",      "armature/maoqi.ExportJson",
    "armature/gongji_g.ExportJson",     "armature/fangyu_g.ExportJson",      "armature/jiaxue_g.ExportJson",
};
constexpr const char* kMainSheet = "vorn0.plist";

void registerScreens() {
  engine::screens::add("demo", [](const std::string&) -> engine::Scene* { return DemoScene::create(); });
  registerGalleryScreen();
  registerCutsceneScreens();
  registerTitleScreens();
  registerRewardScreens();
  registerMapScreens();
  registerResultScreens();
}

// Tells the player why the game cannot start: the data file is missing, or
// it is there but does not decode into the design document.
void reportDataFailure() {
  const bool present = engine::FileUtils::getInstance()->isFileExist(kDataFile);
  const std::string text = std::string("The game data file \"") + kDataFile + "\" " +
                           (present ? "could not be decoded or parsed" : "is missing") +
                           ". The game cannot start; reinstalling it should restore the file.";
  engine::showMessageBox("Wagonfire cannot start", text);
}

int storedSize(engine::UserDefault* settings, const char* key) {
  const int value = settings->getIntegerForKey(key, 0);
  if (value >= 0) return value;
  WF_LOG_WARN(kTag, "%s: \"%s\" = %d is not a frame size; measuring again", settings->getFilePath().c_str(), key,
              value);
  return 0;
}

// The frame size measured at the first launch is kept and used on every
// later launch, whatever size the surface has then.
void applyStoredFrameSize() {
  engine::Director* director = engine::Director::getInstance();
  engine::UserDefault* settings = engine::UserDefault::getInstance();
  int width = storedSize(settings, AppDelegate::kWidthKey);
  int height = storedSize(settings, AppDelegate::kHeightKey);
  if (width == 0 || height == 0) {
    const engine::Size frame = director->getFrameSize();
    width = static_cast<int>(frame.width);
    height = static_cast<int>(frame.height);
    settings->setIntegerForKey(AppDelegate::kWidthKey, width);
    settings->setIntegerForKey(AppDelegate::kHeightKey, height);
  }
  director->setFrameSize(engine::Size(static_cast<float>(width), static_cast<float>(height)));
}

engine::Scene* createFirstScene() {
  const engine::AppOptions& options = engine::Application::options();
  if (!options.startScreen.empty()) return engine::screens::create(options.startScreen, options.startArgument);
  return engine::screens::create(engine::screens::has("title") ? "title" : "demo", "");
}

}  // namespace

bool AppDelegate::applicationDidFinishLaunching() {
  if (!TemplateMgr::getInstance()) {
    reportDataFailure();
    return false;
  }
  servicesStarted_ = true;
  LuaHelper::getInstance()->init();

  applyStoredFrameSize();
  engine::Director* director = engine::Director::getInstance();
  director->setDesignResolutionSize(kDesignWidth, kDesignHeight);
  director->setAnimationInterval(1.0 / 60.0);
  engine::FileUtils::getInstance()->addSearchPath("ui");
  engine::FileUtils::getInstance()->addSearchPath("lua");

  // A missing or broken file is logged by the loaders; the game goes on without it.
  for (const char* file : kSharedArmatures) engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(file);
  engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kMainSheet);

  // Loading the profile also makes the game-wide state and its energy timer.
  Player::getInstance()->init();

  registerScreens();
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

AppDelegate::~AppDelegate() { shutdown(); }

void AppDelegate::shutdown() {
  // A launch that stopped at the data file made nothing to release.
  if (!servicesStarted_) return;
  servicesStarted_ = false;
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

// Start-up of the game: registers the screens and opens the first one.
#include "app/AppDelegate.h"

#include "app/DemoScene.h"
#include "engine/app/Director.h"
#include "engine/app/ScreenRegistry.h"

namespace {

void registerScreens() {
  engine::screens::add("demo", [](const std::string&) -> engine::Scene* { return DemoScene::create(); });
}

}  // namespace

bool AppDelegate::applicationDidFinishLaunching() {
  auto* director = engine::Director::getInstance();
  director->setDesignResolutionSize(960, 640);
  director->setAnimationInterval(1.0 / 60.0);
  registerScreens();

  const auto& options = engine::Application::options();
  const std::string start = options.startScreen.empty() ? "demo" : options.startScreen;
  engine::Scene* first = engine::screens::create(start, options.startArgument);
  if (!first) return false;
  director->runWithScene(first);
  return true;
}

void AppDelegate::applicationDidEnterBackground() { engine::Director::getInstance()->stopAnimation(); }

void AppDelegate::applicationWillEnterForeground() { engine::Director::getInstance()->startAnimation(); }

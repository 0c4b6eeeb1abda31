// Registers the reward and money dialogs as screens --start can open.
#include "logic/UI/RewardScreens.h"

#include <string>

#include "engine/app/Director.h"
#include "engine/app/Scene.h"
#include "engine/app/ScreenRegistry.h"
#include "engine/base/Log.h"
#include "engine/render/Layer.h"
#include "engine/render/Sprite.h"
#include "logic/UI/NDayLoginUILayer.h"
#include "logic/UI/SelectWallLayer.h"
#include "logic/UI/freeMoneyUILayer.h"
#include "logic/UI/money_not_enough.h"

namespace {

// Builds nothing while registering: each of the four entries is a callback that makes its dialog
// when the registry runs it and passes it to sceneWith. That helper lays the title picture on a
// plain layer, puts the dialog over it and returns the finished scene, or null if scene or layer
// could not be made.
constexpr const char* kTag = "RewardScreens";
constexpr const char* kBackdrop = "ui/start_ui/title_bg.png";

// A scene with the title picture on a layer and `dialog` (may be null) over it.
engine::Scene* sceneWith(engine::Layer* dialog) {
  engine::Scene* scene = engine::Scene::create();
  engine::Layer* screen = engine::Layer::create();
  if (!scene || !screen) return nullptr;
  // The picture is optional: when it cannot be created the dialog still gets its scene, just
  // without a backdrop.
  if (engine::Sprite* picture = engine::Sprite::create(kBackdrop)) {
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    picture->setPosition(size.width / 2, size.height / 2);
    screen->addChild(picture);
  }
  scene->addChild(screen);
  if (dialog) screen->addChild(dialog, 10);
  return scene;
}

}  // namespace

void registerRewardScreens() {
  engine::screens::add("daily_reward", [](const std::string&) {
    // A null dialog is an ordinary answer here, so the scene still opens with the bare title
    // picture. The other three entries return null instead.
    NDayLoginUILayer* dialog = NDayLoginUILayer::create();
    if (!dialog) WF_LOG_INFO(kTag, "no daily reward is due today");
    return sceneWith(dialog);
  });
  engine::screens::add("free_money", [](const std::string&) -> engine::Scene* {
    freeMoneyUILayer* dialog = freeMoneyUILayer::create();
    return dialog ? sceneWith(dialog) : nullptr;
  });
  engine::screens::add("offer_walls", [](const std::string&) -> engine::Scene* {
    SelectWallLayer* dialog = SelectWallLayer::create();
    return dialog ? sceneWith(dialog) : nullptr;
  });
  engine::screens::add("money_not_enough", [](const std::string&) -> engine::Scene* {
    money_not_enough* dialog = money_not_enough::create();
    return dialog ? sceneWith(dialog) : nullptr;
  });
}

// Registers the opening cut-scene as a screen --start can open.
#include "logic/CutsceneScreens.h"

#include <string>

#include "engine/app/Scene.h"
#include "engine/app/ScreenRegistry.h"
#include "logic/CGLayer.h"

void registerCutsceneScreens() {
  engine::screens::add("cutscene", [](const std::string& /*argument*/) -> engine::Scene* {
    engine::Scene* scene = engine::Scene::create();
    CGLayer* layer = CGLayer::create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    layer->run(CGLayer::ECGT_Opening);
    return scene;
  });
}

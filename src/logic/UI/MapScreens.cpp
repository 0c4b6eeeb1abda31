#include "logic/UI/MapScreens.h"

#include "engine/app/ScreenRegistry.h"
#include "logic/UI/BigMapUILayer.h"
#include "logic/UI/uplevel.h"

void registerMapScreens() {
  engine::screens::add("map", [](const std::string&) { return BigMapUILayer::createScene(); });
  engine::screens::add("upgrade", [](const std::string&) { return uplevel::createScene(); });
}

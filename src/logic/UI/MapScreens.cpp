#include "logic/UI/MapScreens.h"

#include "engine/app/ScreenRegistry.h"
#include "logic/UI/BigMapUILayer.h"

void registerMapScreens() {
  engine::screens::add("map", [](const std::string&) { return BigMapUILayer::createScene(); });
}

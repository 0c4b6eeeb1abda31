/*
 * Ties three screen names to the functions that build their scenes; each scene is built when its
 * function is called.
 */
#include "logic/UI/MapScreens.h"

#include <cstdlib>
#include <string>

#include "engine/app/ScreenRegistry.h"
#include "logic/UI/BigMapUILayer.h"
#include "logic/UI/configurationUILayer.h"
#include "logic/UI/uplevel.h"

void registerMapScreens() {
  engine::screens::add("map", [](const std::string&) { return BigMapUILayer::createScene(); });
  engine::screens::add("upgrade", [](const std::string&) { return uplevel::createScene(); });
  // The argument carries a number as text; atoi turns empty or non-numeric text into 0.
  engine::screens::add("loadout", [](const std::string& argument) {
    return configurationUILayer::createScene(std::atoi(argument.c_str()));
  });
}

// The title screen's registration under the name "title".
#include "logic/UI/TitleScreens.h"

#include "engine/app/ScreenRegistry.h"
#include "logic/UI/startUILayer.h"

void registerTitleScreens() {
  engine::screens::add("title", [](const std::string&) { return startUILayer::createScene(); });
}

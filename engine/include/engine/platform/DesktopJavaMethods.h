// The desktop's answers to the game's Java-side calls: the app's helper class
// and its five static methods, each logging what a phone would have shown.
#pragma once

#include "engine/platform/JavaBridge.h"

namespace engine {

// The app's helper class the game calls into.
inline constexpr const char* kAppJavaClass = "com/Palvek/Orrin/Brask/gav52817/showAdHelper";

// Registers "showMyAdOnStart", "showBannerAd", "showMyAdOnGift", "linkToScore"
// and "linkToMoreGame" (all "()V") on kAppJavaClass. Start-up calls it once.
void registerDesktopJavaMethods(JavaBridge& bridge = *JavaBridge::getInstance());

}  // namespace engine

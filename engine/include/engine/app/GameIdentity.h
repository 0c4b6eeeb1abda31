// GameIdentity: what a game tells the engine about itself at start — the
// window title, the per-user data folder its settings live in, and the design
// size its screens are laid out for. The engine keeps no game name or size of
// its own; the game's main() hands this to Application::run.
#pragma once

#include <string>

#include "engine/math/Size.h"

namespace engine {

struct GameIdentity {
  std::string title;        // window title and message-box titles
  std::string dataFolder;   // folder under the per-user data directory
  Size designSize;          // the design space every layout assumes
};

}  // namespace engine

// KeyBindings: the one table from a desktop key to what it does — a named key
// for the game's listeners (KeyDispatcher) or an action of the window itself.
// docs/input.md lists the same table for players.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

enum class WindowAction {
  Dispatch,          // hand `key` to the key dispatcher
  ToggleFullscreen,  // window <-> desktop fullscreen
  Screenshot,        // save the next frame beside the settings file
};

struct KeyBinding {
  std::int32_t keycode;  // an SDL_Keycode
  const char* keyName;   // how docs/input.md names the key
  WindowAction action;
  const char* key;       // for Dispatch: the name listeners hear
};

const std::vector<KeyBinding>& keyBindings();
// The binding of `keycode`, or null when the key does nothing.
const KeyBinding* findKeyBinding(std::int32_t keycode);

}  // namespace engine

// The desktop key table.
#include "engine/app/KeyBindings.h"

#include <SDL.h>

namespace engine {

const std::vector<KeyBinding>& keyBindings() {
  static const std::vector<KeyBinding> table = {
      // Escape stands for a phone's back key, which SDL reports as AC Back.
      {SDLK_ESCAPE, "Escape", WindowAction::Dispatch, "back"},
      {SDLK_AC_BACK, "Back (AC Back)", WindowAction::Dispatch, "back"},
      {SDLK_LEFT, "Left", WindowAction::Dispatch, "left"},
      {SDLK_RIGHT, "Right", WindowAction::Dispatch, "right"},
      {SDLK_UP, "Up", WindowAction::Dispatch, "up"},
      {SDLK_DOWN, "Down", WindowAction::Dispatch, "down"},
      {SDLK_RETURN, "Enter", WindowAction::Dispatch, "enter"},
      {SDLK_KP_ENTER, "Keypad Enter", WindowAction::Dispatch, "enter"},
      // Battle controls: the weapon slots, the item slots, the super skill.
      {SDLK_1, "1", WindowAction::Dispatch, "1"},
      {SDLK_2, "2", WindowAction::Dispatch, "2"},
      {SDLK_3, "3", WindowAction::Dispatch, "3"},
      {SDLK_q, "Q", WindowAction::Dispatch, "q"},
      {SDLK_w, "W", WindowAction::Dispatch, "w"},
      {SDLK_e, "E", WindowAction::Dispatch, "e"},
      {SDLK_SPACE, "Space", WindowAction::Dispatch, "space"},
      {SDLK_F11, "F11", WindowAction::ToggleFullscreen, nullptr},
      {SDLK_F12, "F12", WindowAction::Screenshot, nullptr},
  };
  return table;
}

const KeyBinding* findKeyBinding(std::int32_t keycode) {
  for (const KeyBinding& binding : keyBindings())
    if (binding.keycode == keycode) return &binding;
  return nullptr;
}

}  // namespace engine

// WindowLoop: the real-time frame loop of a desktop window — SDL events to
// touches, keys (through the KeyBindings table), resizes, fullscreen and the
// background switch, then one frame of the director and one picture.
#pragma once

#include <SDL.h>

#include <map>

#include "engine/app/AppOptions.h"
#include "engine/input/Touch.h"

namespace engine {

class AppDelegate;
class Renderer;

class WindowLoop {
 public:
  WindowLoop(const AppOptions& options, SDL_Window* window, Renderer& renderer, AppDelegate& delegate);
  // Runs until the director ends (or --frames are done); returns the exit status.
  int run();

  // The window's size is the frame size: the renderer and the director follow
  // it, the running screen is laid out again and the game hears of it.
  void resized();
  void setFullscreen(bool on);

 private:
  void handle(const SDL_Event& e);
  void key(SDL_Keycode keycode);
  void touch(TouchPhase phase, int id, float windowX, float windowY);
  int fingerId(SDL_FingerID finger, bool create);
  void setBackground(bool background);

  const AppOptions& o_;
  SDL_Window* window_;
  Renderer& renderer_;
  AppDelegate& delegate_;
  std::map<SDL_FingerID, int> fingers_;
  bool mouseDown_ = false;
  bool background_ = false;
  bool userScreenshot_ = false;
};

}  // namespace engine

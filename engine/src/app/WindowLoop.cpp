// The window's frame loop and its event handling.
#include "app/WindowLoop.h"

#include <algorithm>

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "app/FrameOutput.h"
#include "engine/app/KeyBindings.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/input/KeyDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/FontRegistry.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace engine {

// Drives the game in real time: each pass of run() empties the SDL event queue, steps the director
// by the measured time and draws one frame. handle() turns events into touches, key names, resizes
// and background switches, which reach the game through the dispatchers, the director and the
// delegate. Events also leave state for later passes: the finger table, the held mouse button, the
// background flag and the screenshot request.
WindowLoop::WindowLoop(const AppOptions& options, SDL_Window* window, Renderer& renderer, AppDelegate& delegate)
    : o_(options), window_(window), renderer_(renderer), delegate_(delegate) {}

int WindowLoop::run() {
  Director* director = Director::getInstance();
  std::uint64_t frame = 0;
  Uint64 last = SDL_GetPerformanceCounter();
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  while (!director->isEnded()) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
    // The wait takes no event out of the queue, so the one that ends it is handled by the poll at
    // the top of the next pass.
    if (!director->isAnimating()) {
      // In the background: nothing runs or draws until the window is back.
      SDL_WaitEventTimeout(nullptr, 100);
      // Restarting the measurement keeps the time spent waiting out of the next frame's step.
      last = SDL_GetPerformanceCounter();
      continue;
    }
    const Uint64 now = SDL_GetPerformanceCounter();
    // A stall (dragging the window, a breakpoint) counts as at most a quarter second.
    const double dt = std::min(0.25, static_cast<double>(now - last) / frequency);
    last = now;
    ++frame;
    renderer_.getTextureCache().processAsyncCompletions();
    director->mainLoop(static_cast<float>(dt));
    Clock::advance(dt);
    drawFrame(renderer_, o_, frame, userScreenshot_);
    // Cleared after the draw, so one key press gives one picture.
    userScreenshot_ = false;
    // Tested after drawing, so a limit of 3 draws exactly three frames. Passes spent in the
    // background are not counted.
    if (o_.frames && frame >= *o_.frames) break;
    // The first frame is on the screen: now the sound device may take its time.
    if (frame == 1) AudioEngine::getInstance()->openPendingDevice();
    if (!renderer_.isSoftware()) continue;  // vsync paces the accelerated renderer
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
    // Sleeps for what is left of the frame interval, cut to whole milliseconds. With an interval
    // of 1/60 s and 5 ms spent, 11.67 ms remain and the delay is 11. A rest of 1 ms or less is not
    // slept.
    const double wait = director->getAnimationInterval() - spent;
    if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
  }
  return 0;
}

// The renderer must be updated first, since the text scale and the frame size are read from it.
// The director gets the size in output pixels, the delegate the size in window units; on a HiDPI
// display these differ.
void WindowLoop::resized() {
  renderer_.updateOutputSize();
  // Text is rasterised at the window's scale so it stays sharp.
  FontRegistry::getInstance()->setRenderScale(renderer_.getScale());
  const Size frame(static_cast<float>(renderer_.getOutputWidth()), static_cast<float>(renderer_.getOutputHeight()));
  Director::getInstance()->setFrameSize(frame);
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  delegate_.applicationWindowChanged(Size(static_cast<float>(w), static_cast<float>(h)), full);
}

void WindowLoop::setFullscreen(bool on) {
  SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  // Called directly, so the layout is up to date on return without waiting for SDL's size event.
  resized();
}

void WindowLoop::touch(TouchPhase phase, int id, float windowX, float windowY) {
  // Window coordinates to output pixels (they differ on HiDPI), then design.
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  // With a window 800 wide and an output of 1600, x = 100 becomes pixel 200. A window side of zero
  // falls back to a factor of 1 instead of dividing by it.
  const float sx = w > 0 ? static_cast<float>(renderer_.getOutputWidth()) / static_cast<float>(w) : 1.0f;
  const float sy = h > 0 ? static_cast<float>(renderer_.getOutputHeight()) / static_cast<float>(h) : 1.0f;
  const Vec2 p = renderer_.targetToDesign(Vec2(windowX * sx, windowY * sy));
  Director::getInstance()->getTouchDispatcher().dispatch(phase, {{id, p}});
}

// Gives each SDL finger a small id that stays the same while the finger is down. Without create,
// an unknown finger yields -1.
int WindowLoop::fingerId(SDL_FingerID finger, bool create) {
  auto it = fingers_.find(finger);
  if (it != fingers_.end()) return it->second;
  if (!create) return -1;
  int id = 1;  // 0 is the mouse
  // Finds the lowest free id: with 1 and 3 in use it tries 1, then settles on 2. The break leaves
  // before the loop's ++id could step past the free number.
  for (bool taken = true; taken; ++id) {
    taken = false;
    for (const auto& [f, used] : fingers_) taken = taken || used == id;
    if (!taken) break;
  }
  fingers_[finger] = id;
  return id;
}

void WindowLoop::setBackground(bool background) {
  // Several window events can report the same change, for example hidden and minimised; the
  // delegate hears of it once.
  if (background == background_) return;
  background_ = background;
  if (background) {
    // The game hears it first, so a running battle can pause itself.
    defaultKeyDispatcher().dispatch("focus_lost");
    delegate_.applicationDidEnterBackground();
  } else {
    delegate_.applicationWillEnterForeground();
  }
}

void WindowLoop::key(SDL_Keycode keycode) {
  const KeyBinding* binding = findKeyBinding(keycode);
  // Keys without a binding are ignored.
  if (!binding) return;
  switch (binding->action) {
    // The table gives a key name to Dispatch entries only; for the other actions it is null.
    case WindowAction::Dispatch: defaultKeyDispatcher().dispatch(binding->key); break;
    case WindowAction::ToggleFullscreen:
      setFullscreen((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == 0);
      break;
    case WindowAction::Screenshot: userScreenshot_ = true; break;  // taken inside the next frame
  }
}

void WindowLoop::handle(const SDL_Event& e) {
  switch (e.type) {
    // Only marks the end: run() tests it at the top of its next pass, so the current pass is still
    // completed.
    case SDL_QUIT: Director::getInstance()->end(); break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        // Minimised or hidden is the desktop's "app in the background";
        // losing focus alone is not.
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: setBackground(true); break;
        // A battle pauses itself on it: no battle runs on unseen.
        case SDL_WINDOWEVENT_FOCUS_LOST: defaultKeyDispatcher().dispatch("focus_lost"); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED: setBackground(false); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: resized(); break;
        default: break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      // SDL can also report a finger as a mouse. Skipping those events keeps one finger from
      // arriving as two touches.
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
        mouseDown_ = true;
        touch(TouchPhase::Began, kMouseTouchId, static_cast<float>(e.button.x),
              static_cast<float>(e.button.y));
      }
      break;
    case SDL_MOUSEMOTION:
      // Movement counts only while the left button is held, so hovering sends no touches.
      if (mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID)
        touch(TouchPhase::Moved, kMouseTouchId, static_cast<float>(e.motion.x),
              static_cast<float>(e.motion.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (mouseDown_ && e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
        mouseDown_ = false;
        touch(TouchPhase::Ended, kMouseTouchId, static_cast<float>(e.button.x),
              static_cast<float>(e.button.y));
      }
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Only a finger going down gets a new id. A motion or lift from a finger not in the table is
      // dropped.
      const int id = fingerId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (id < 0) break;
      int w = 0, h = 0;
      SDL_GetWindowSize(window_, &w, &h);
      const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                        : TouchPhase::Moved;
      // SDL gives finger positions as fractions of the window, while touch() expects window
      // coordinates: 0.5 in a window 800 wide becomes 400.
      touch(phase, id, e.tfinger.x * static_cast<float>(w), e.tfinger.y * static_cast<float>(h));
      // Freed after the dispatch, so the Ended touch still carries the finger's id, which the next
      // finger may then reuse.
      if (e.type == SDL_FINGERUP) fingers_.erase(e.tfinger.fingerId);
      break;
    }
    case SDL_KEYDOWN:
      // Auto-repeat is dropped; otherwise holding F11 would keep switching fullscreen on and off.
      if (!e.key.repeat) key(e.key.keysym.sym);
      break;
    default: break;
  }
}

}  // namespace engine

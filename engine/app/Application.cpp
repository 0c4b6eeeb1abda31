// The frame loop: set-up from the command line, then headless or windowed frames.
#include "engine/app/Application.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/app/Director.h"
#include "engine/app/Scene.h"
#include "engine/app/InputScript.h"
#include "engine/app/StateDump.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/input/KeyDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/DesktopJavaMethods.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/FontRegistry.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"

#include <SDL.h>

#include <map>

namespace engine {
namespace {

// Runs the game from command line to shutdown. Application::run parses the options into one shared
// object, sets up clock, random seed, files, renderer and audio, launches the delegate, then hands
// over to one of two loops. The headless loop feeds the input script and steps by a fixed time;
// the window loop turns SDL events into touches and keys and steps by measured time. Both finish
// texture loads before stepping the director, advance the clock after it, and take screenshots
// before the frame ends. Shutdown order matters, because the state dump reads live objects.
AppOptions& currentOptions() {
  static AppOptions options;
  return options;
}

// Game time per headless frame: 60 frames make one second, however long they take to run.
constexpr double kStep = 1.0 / 60.0;

std::string executableDir() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // If the link cannot be read, fall back to the current directory.
  return ec ? std::string(".") : exe.parent_path().string();
}

// Feeds one scripted event to the touch or key dispatchers; the two
// lifecycle keys stand for the window being hidden and shown again.
void inject(const InputEvent& e, AppDelegate& delegate) {
  auto& touches = Director::getInstance()->getTouchDispatcher();
  // The dispatcher takes a list, so a scripted event becomes a list of one. Its coordinates are
  // passed on as they stand, without the window conversion that mouse input gets.
  const std::vector<TouchSample> sample{{e.touchId, TouchPoint(e.x, e.y)}};
  switch (e.kind) {
    case InputEvent::Kind::Down: touches.touchesBegan(sample); break;
    case InputEvent::Kind::Move: touches.touchesMoved(sample); break;
    case InputEvent::Kind::Up: touches.touchesEnded(sample); break;
    case InputEvent::Kind::Cancel: touches.touchesCancelled(sample); break;
    case InputEvent::Kind::Key:
      if (e.key == "background") {
        // The game hears it first, so a running battle can pause itself.
        defaultKeyDispatcher().dispatch("focus_lost");
        delegate.applicationDidEnterBackground();
      } else if (e.key == "foreground") delegate.applicationWillEnterForeground();
      else defaultKeyDispatcher().dispatch(e.key);
      break;
  }
}

// Saves the frame being drawn when a screenshot of it was asked for.
void saveRequestedScreenshots(Renderer& renderer, const AppOptions& o, std::uint64_t frame);

// Draws the running scene; requested screenshots are taken before the frame
// is shown, while its pixels still exist (a window's are gone after that).
void drawFrame(Renderer& renderer, const AppOptions& o, std::uint64_t frame) {
  renderer.beginFrame(Color4B::BLACK);
  if (Node* scene = Director::getInstance()->getRunningScene()) renderer.drawScene(scene);
  saveRequestedScreenshots(renderer, o, frame);
  renderer.endFrame();
}

void saveRequestedScreenshots(Renderer& renderer, const AppOptions& o, std::uint64_t frame) {
  for (const auto& shot : o.screenshots) {
    // Keep looking after a match: one frame may be asked for under several paths.
    if (shot.frame != frame) continue;
    if (renderer.saveScreenshot(shot.path)) WF_LOG_INFO("app", "frame %llu saved to %s", (unsigned long long)frame, shot.path.c_str());
  }
}

// Lets the headless loop skip drawing altogether on frames nobody will look at.
bool screenshotWanted(const AppOptions& o, std::uint64_t frame) {
  for (const auto& shot : o.screenshots)
    if (shot.frame == frame) return true;
  return false;
}

// Headless: fixed steps as fast as possible; draws only the frames it must.
int runHeadless(const AppOptions& o, const InputScript& script, AppDelegate& delegate, Renderer& renderer) {
  Director* director = Director::getInstance();
  // Cursor into the script. It stops at the first event whose frame is still ahead, so events must
  // be in frame order; one marked for frame 0 is sent in frame 1.
  size_t next = 0;
  std::uint64_t frame = 0;
  while (!director->isEnded()) {
    // Tested before counting, so a limit of 3 runs frames 1, 2 and 3, and a limit of 0 runs none.
    if (o.frames && frame >= *o.frames) break;
    ++frame;
    // Switch scenes before the events go out, so input scripted for this frame meets the new scene
    // and not the outgoing one.
    director->applyPendingScene();
    while (next < script.events.size() && script.events[next].frame <= frame) inject(script.events[next++], delegate);
    renderer.getTextureCache().processAsyncCompletions();
    director->mainLoop(static_cast<float>(kStep));
    // Moves on after the step, so code inside mainLoop still reads the time at which the frame
    // began.
    Clock::advance(kStep);
    if (o.drawEveryFrame || screenshotWanted(o, frame)) {
      drawFrame(renderer, o, frame);
    }
  }
  return 0;
}

// A numbered screenshot beside the settings file (F12).
void saveUserScreenshot(Renderer& renderer) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(UserDefault::getInstance()->getFilePath()).parent_path() / "screenshots";
  std::error_code ec;
  fs::create_directories(dir, ec);
  // Takes the lowest free number: with shot-00001 and shot-00003 present, the next is shot-00002.
  // Once all 99999 are taken, nothing is saved.
  for (int i = 1; i < 100000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "shot-%05d.png", i);
    const fs::path path = dir / name;
    if (fs::exists(path, ec)) continue;
    if (renderer.saveScreenshot(path.string())) WF_LOG_INFO("app", "screenshot saved to %s", path.string().c_str());
    // Leave after one attempt even if the save failed; trying further numbers would not help.
    return;
  }
}

// Window pixel (SDL window coordinates, y down) to a design point.
Vec2 windowToDesign(SDL_Window* window, Renderer& renderer, float x, float y) {
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  // On a high-DPI display the output has more pixels than the window has units: a 960-unit window
  // with 1920 output pixels gives 2, so x = 100 becomes 200. A zero-sized window uses 1 to avoid
  // dividing by zero.
  const float sx = w > 0 ? static_cast<float>(renderer.getOutputWidth()) / w : 1.0f;
  const float sy = h > 0 ? static_cast<float>(renderer.getOutputHeight()) / h : 1.0f;
  return renderer.targetToDesign(Vec2(x * sx, y * sy));
}

// Runs the game in a window until the director ends or the frame limit is reached. It borrows the
// options, window, renderer and delegate, which must outlive it.
class WindowLoop {
 public:
  WindowLoop(const AppOptions& o, SDL_Window* window, Renderer& renderer, AppDelegate& delegate)
      : o_(o), window_(window), renderer_(renderer), delegate_(delegate) {}

  int run() {
    Director* director = Director::getInstance();
    std::uint64_t frame = 0;
    Uint64 last = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    while (!director->isEnded()) {
      SDL_Event event;
      while (SDL_PollEvent(&event)) handle(event);
      // The wait takes no event out of the queue, so whatever wakes it is handled by the poll loop
      // above on the next pass. Without an event it looks again after 100 ms.
      if (!director->isAnimating()) {
        // In the background: nothing runs or draws until the window is back.
        SDL_WaitEventTimeout(nullptr, 100);
        // Restart the measurement, or the time spent hidden would count towards the first frame
        // after the return.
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
      renderer_.beginFrame(Color4B::BLACK);
      if (Node* scene = director->getRunningScene()) renderer_.drawScene(scene);
      saveRequestedScreenshots(renderer_, o_, frame);
      if (userScreenshot_) saveUserScreenshot(renderer_);
      // Cleared whether or not the save worked, so one key press makes one attempt.
      userScreenshot_ = false;
      renderer_.endFrame();
      // Leaves before the pacing below, so the last frame is not followed by a pointless delay.
      if (o_.frames && frame >= *o_.frames) break;
      if (!renderer_.isSoftware()) continue;  // vsync paces the accelerated renderer
      const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
      // With an interval of 1/60 s and 5 ms spent, about 11.67 ms remain, and the cast below cuts
      // that to a delay of 11 ms. Remainders of 1 ms or less are skipped.
      const double wait = Director::getInstance()->getAnimationInterval() - spent;
      if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    }
    return 0;
  }

 private:
  // Common exit for mouse and fingers: takes window units and sends a single touch in design
  // coordinates.
  void touch(TouchPhase phase, int id, float windowX, float windowY) {
    const Vec2 p = windowToDesign(window_, renderer_, windowX, windowY);
    Director::getInstance()->getTouchDispatcher().dispatch(phase, {{id, p}});
  }

  // Maps SDL's finger ids to small touch ids. With `create` false an unknown finger gives -1,
  // which the caller drops.
  int fingerId(SDL_FingerID finger, bool create) {
    auto it = fingers_.find(finger);
    if (it != fingers_.end()) return it->second;
    if (!create) return -1;
    int id = 1;  // 0 is the mouse
    // Finds the lowest id not in use. With 1 and 3 taken, the first pass rejects 1, the second
    // finds 2 free and breaks before the increment.
    for (bool taken = true; taken; ++id) {
      taken = false;
      for (const auto& [f, used] : fingers_) taken = taken || used == id;
      if (!taken) break;
    }
    fingers_[finger] = id;
    return id;
  }

  void setBackground(bool background) {
    // Hiding and minimising may both be reported for one action; the delegate hears about changes
    // of state and not about repeats.
    if (background == background_) return;
    background_ = background;
    if (background) {
      defaultKeyDispatcher().dispatch("focus_lost");
      delegate_.applicationDidEnterBackground();
    } else {
      delegate_.applicationWillEnterForeground();
    }
  }

  void resized() {
    // Measure first: the scale and output size read below depend on it.
    renderer_.updateOutputSize();
    // Text is rasterised at the window's scale so it stays sharp.
    FontRegistry::getInstance()->setRenderScale(renderer_.getScale());
    Director::getInstance()->setFrameSize(
        Size(static_cast<float>(renderer_.getOutputWidth()), static_cast<float>(renderer_.getOutputHeight())));
  }

  void handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT: Director::getInstance()->end(); break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          // Minimised or hidden is the desktop's "app in the background";
          // losing focus alone is not.
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN: setBackground(true); break;
          // A battle pauses itself on it (no battle runs on unseen).
          case SDL_WINDOWEVENT_FOCUS_LOST: defaultKeyDispatcher().dispatch("focus_lost"); break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_MAXIMIZED: setBackground(false); break;
          case SDL_WINDOWEVENT_SIZE_CHANGED: resized(); break;
          default: break;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        // Mouse events that SDL makes up from touches are ignored, since the finger events already
        // deliver those touches.
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
          mouseDown_ = true;
          touch(TouchPhase::Began, kMouseTouchId, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        }
        break;
      case SDL_MOUSEMOTION:
        // Movement counts as a touch just while the left button is held; plain hovering is
        // dropped.
        if (mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID)
          touch(TouchPhase::Moved, kMouseTouchId, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        break;
      case SDL_MOUSEBUTTONUP:
        // A release without a recorded press sends nothing, so an Ended is preceded by its Began.
        if (mouseDown_ && e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
          mouseDown_ = false;
          touch(TouchPhase::Ended, kMouseTouchId, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        }
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // A finger gets an id when it goes down. Motion or release of a finger not in the map
        // yields -1 and is skipped.
        const int id = fingerId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (id < 0) break;
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                 : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                          : TouchPhase::Moved;
        // SDL reports fingers as fractions of the window, so 0.5 in a 960-unit window is 480, the
        // same units as the mouse.
        touch(phase, id, e.tfinger.x * w, e.tfinger.y * h);
        // Forget the finger after its Ended has gone out; its id is then free for the next finger.
        if (e.type == SDL_FINGERUP) fingers_.erase(e.tfinger.fingerId);
        break;
      }
      case SDL_KEYDOWN:
        // Holding a key down dispatches it once.
        if (e.key.repeat) break;
        switch (e.key.keysym.sym) {
          case SDLK_ESCAPE:
          case SDLK_AC_BACK: defaultKeyDispatcher().dispatch("back"); break;
          case SDLK_F11: {
            // The desktop flag includes the plain fullscreen bit, so either kind of fullscreen
            // counts and F11 goes back to a window.
            const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
            SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            break;
          }
          case SDLK_F12: userScreenshot_ = true; break;  // taken inside the next frame
          case SDLK_LEFT: defaultKeyDispatcher().dispatch("left"); break;
          case SDLK_RIGHT: defaultKeyDispatcher().dispatch("right"); break;
          case SDLK_UP: defaultKeyDispatcher().dispatch("up"); break;
          case SDLK_DOWN: defaultKeyDispatcher().dispatch("down"); break;
          case SDLK_RETURN: defaultKeyDispatcher().dispatch("enter"); break;
          // Battle controls: weapons, item slots, the super skill.
          case SDLK_1: defaultKeyDispatcher().dispatch("1"); break;
          case SDLK_2: defaultKeyDispatcher().dispatch("2"); break;
          case SDLK_3: defaultKeyDispatcher().dispatch("3"); break;
          case SDLK_q: defaultKeyDispatcher().dispatch("q"); break;
          case SDLK_w: defaultKeyDispatcher().dispatch("w"); break;
          case SDLK_e: defaultKeyDispatcher().dispatch("e"); break;
          case SDLK_SPACE: defaultKeyDispatcher().dispatch("space"); break;
          default: break;
        }
        break;
      default: break;
    }
  }

  const AppOptions& o_;
  SDL_Window* window_;
  Renderer& renderer_;
  AppDelegate& delegate_;
  // Fingers now down, with the touch id each was given.
  std::map<SDL_FingerID, int> fingers_;
  bool mouseDown_ = false;
  // Last state told to the delegate; setBackground compares against it.
  bool background_ = false;
  bool userScreenshot_ = false;
};

// Owns the window and closes it before shutting down SDL video, on early returns from run() as
// well.
struct SdlVideo {
  SDL_Window* window = nullptr;
  ~SdlVideo() {
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

}  // namespace

// A live reference to the shared options: defaults until run() has parsed the command line.
const AppOptions& Application::options() { return currentOptions(); }

// Returns 0 on success or after printing help, 1 when the display, renderer or start-up fails, and
// 2 for a bad command line or input script.
int Application::run(int argc, char** argv, AppDelegate& delegate) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const std::string program = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "wagonfire";
  ParseOutcome parsed = parseAppOptions(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "%s: %s\n%s", program.c_str(), parsed.error.c_str(), appUsage(program).c_str());
    return 2;
  }
  // A reference to the shared object, so the assignment below is what Application::options()
  // returns from then on.
  AppOptions& o = currentOptions();
  o = parsed.options;
  if (o.help) {
    std::fputs(appUsage(program).c_str(), stdout);
    return 0;
  }
  if (o.verbose) log::setLevel(LogLevel::Debug);

  InputScript script;
  // Read and parse the script before anything is opened, so a mistake in it ends the run early
  // with a message.
  if (!o.inputScript.empty()) {
    std::ifstream in(o.inputScript, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "%s: cannot read the input script \"%s\"\n", program.c_str(), o.inputScript.c_str());
      return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto parsedScript = InputScript::parse(text.str(), o.inputScript, error);
    if (!parsedScript) {
      std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
      return 2;
    }
    script = std::move(*parsedScript);
  }

  // Clock, seed, resource root and settings path are set before the delegate launches, so start-up
  // code already sees them.
  if (o.fixedTime) Clock::setFixed(*o.fixedTime);
  if (o.seed) Random::seed(*o.seed);
  FileUtils::getInstance()->setResourceRoot(o.resourceDir.empty() ? executableDir() + "/res" : o.resourceDir);
  if (!o.settingsPath.empty()) UserDefault::getInstance()->setFilePath(o.settingsPath);
  registerDesktopJavaMethods();

  // Declared before the renderer and therefore destroyed after it: the renderer must go while its
  // window still exists.
  SdlVideo video;
  std::unique_ptr<Renderer> renderer;
  if (!o.headless) {
    // SDL reads this hint when a texture is created, so it has to be set before any exist.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      WF_LOG_ERROR("app", "no display (%s); run with --headless", SDL_GetError());
      return 1;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    video.window = SDL_CreateWindow("Wagonfire", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.windowWidth,
                                    o.windowHeight, flags);
    // If the window could not be made, the renderer stays null and the check below reports both
    // failures.
    if (video.window) renderer = Renderer::createForWindow(video.window);
    // In a window a message box is a real dialog; headless it stays a log line.
    SDL_Window* owner = video.window;
    setMessageBoxBackend([owner](const std::string& title, const std::string& text) {
      SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), owner);
    });
    if (!renderer) {
      WF_LOG_ERROR("app", "cannot open a window (%s); run with --headless", SDL_GetError());
      return 1;
    }
  } else {
    // Headless runs draw into an offscreen surface of the window's size, so
    // their screenshots show what a window would.
    renderer = Renderer::createOffscreen(o.windowWidth, o.windowHeight);
    if (!renderer) {
      WF_LOG_ERROR("app", "cannot create the offscreen renderer");
      return 1;
    }
  }
  // Set the design size before asking for the scale, which the fonts need on the next line.
  renderer->setDesignResolution(960, 640);
  FontRegistry::getInstance()->setRenderScale(renderer->getScale());
  Director::getInstance()->setFrameSize(
      Size(static_cast<float>(renderer->getOutputWidth()), static_cast<float>(renderer->getOutputHeight())));
  AudioEngine::init(o.headless ? AudioEngine::Backend::Null : AudioEngine::Backend::SdlMixer);
  // The lambda looks up the audio engine when the dump is written, not now.
  state_dump::registerSection("audio", [] { return AudioEngine::getInstance()->toJson(); });

  if (!delegate.applicationDidFinishLaunching()) {
    WF_LOG_ERROR("app", "start-up failed");
    Director::getInstance()->reset();
    return 1;
  }
  // Headless and fullscreen runs keep the size they have.
  if (!o.headless && !o.fullscreen) {
    // Start-up may fix the frame size (the game keeps the size measured at
    // its first launch): the window follows it.
    const Size frame = Director::getInstance()->getFrameSize();
    if (static_cast<int>(frame.width) != renderer->getOutputWidth() ||
        static_cast<int>(frame.height) != renderer->getOutputHeight()) {
      int ww = 0, wh = 0;
      SDL_GetWindowSize(video.window, &ww, &wh);
      // Converts output pixels to window units. With 1920 pixels across a 960-unit window the
      // ratio is 2, so a frame 1280 pixels wide asks for a window of 640.
      const float ratio = ww > 0 ? static_cast<float>(renderer->getOutputWidth()) / ww : 1.0f;
      SDL_SetWindowSize(video.window, static_cast<int>(frame.width / ratio), static_cast<int>(frame.height / ratio));
      renderer->updateOutputSize();
    }
  }
  const int status = o.headless ? runHeadless(o, script, delegate, *renderer)
                                : WindowLoop(o, video.window, *renderer, delegate).run();
  // Dump while the director and the audio engine are still up; both are torn down below.
  if (!o.dumpStatePath.empty()) state_dump::writeToFile(o.dumpStatePath, Director::getInstance()->getTotalFrames());
  Director::getInstance()->reset();
  // Comes after the reset, so a setting changed while scenes are being torn down is still written.
  UserDefault::getInstance()->flush();
  AudioEngine::end();
  // The backend holds the raw window pointer; drop it before the window is destroyed on return.
  setMessageBoxBackend({});
  // Release what is left in the pool now, while the renderer and window still exist.
  drainCurrentPool();
  return status;
}

}  // namespace engine

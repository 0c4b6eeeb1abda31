// The run: command line, input script, process set-up, video, launch, window
// fitting, the frame loop, shutdown — each a step of its own below.
#include "engine/app/Application.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include <SDL.h>

#include "app/FrameOutput.h"
#include "app/WindowLoop.h"
#include "engine/app/Director.h"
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

namespace engine {
namespace {

struct RunState {
  AppOptions options;
  GameIdentity identity;
  std::optional<bool> fullscreenRequest;
};

RunState& current() {
  static RunState state;
  return state;
}

constexpr double kStep = 1.0 / 60.0;

std::string executableDir() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : exe.parent_path().string();
}

// "res" beside the binary (a build tree), else the installed
// "<prefix>/share/<data folder>/res" for a binary in "<prefix>/bin".
std::string defaultResourceRoot(const GameIdentity& identity) {
  namespace fs = std::filesystem;
  const fs::path beside = fs::path(executableDir()) / "res";
  std::error_code ec;
  if (fs::is_directory(beside, ec)) return beside.string();
  const fs::path installed = fs::path(executableDir()).parent_path() / "share" / identity.dataFolder / "res";
  if (fs::is_directory(installed, ec)) return installed.string();
  return beside.string();
}

// ---- input script ----

// Reads --input; false (after printing why) ends the run with status 2.
bool loadInputScript(const std::string& program, const AppOptions& o, InputScript& script) {
  if (o.inputScript.empty()) return true;
  std::ifstream in(o.inputScript, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot read the input script \"%s\"\n", program.c_str(), o.inputScript.c_str());
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto parsed = InputScript::parse(text.str(), o.inputScript, error);
  if (!parsed) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
    return false;
  }
  script = std::move(*parsed);
  return true;
}

// Feeds one scripted event to the touch or key dispatchers; the two
// lifecycle keys stand for the window being hidden and shown again.
void inject(const InputEvent& e, AppDelegate& delegate) {
  auto& touches = Director::getInstance()->getTouchDispatcher();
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

// ---- process options ----

// The clock, the random generator, the files and the settings store.
void applyProcessOptions(const AppOptions& o, const GameIdentity& identity) {
  if (o.fixedTime) Clock::setFixed(*o.fixedTime);
  if (o.seed) Random::seed(*o.seed);
  FileUtils::getInstance()->setResourceRoot(o.resourceDir.empty() ? defaultResourceRoot(identity) : o.resourceDir);
  UserDefault::setDataFolder(identity.dataFolder);
  if (!o.settingsPath.empty()) UserDefault::getInstance()->setFilePath(o.settingsPath);
  registerDesktopJavaMethods();
}

// ---- video ----

struct Video {
  SDL_Window* window = nullptr;
  std::unique_ptr<Renderer> renderer;
  bool sdlVideo = false;
  ~Video() {
    renderer.reset();
    if (window) SDL_DestroyWindow(window);
    if (sdlVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

// The size the window (or offscreen picture) opens at: --window, else the design.
void startSize(const AppOptions& o, const GameIdentity& identity, int& w, int& h) {
  w = o.windowWidth > 0 ? o.windowWidth : static_cast<int>(identity.designSize.width);
  h = o.windowHeight > 0 ? o.windowHeight : static_cast<int>(identity.designSize.height);
}

// A window on a real display, or an offscreen picture headless. False (logged)
// when neither can be made.
bool openVideo(const AppOptions& o, const GameIdentity& identity, Video& video) {
  int w = 0, h = 0;
  startSize(o, identity, w, h);
  if (o.headless) {
    // Headless runs draw into an offscreen surface of the window's size, so
    // their screenshots show what a window would.
    video.renderer = Renderer::createOffscreen(w, h);
    if (!video.renderer) WF_LOG_ERROR("app", "cannot create the offscreen renderer");
  } else {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      WF_LOG_ERROR("app", "no display (%s); run with --headless", SDL_GetError());
      return false;
    }
    video.sdlVideo = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL falls back to drivers that show nothing when no display answers.
    if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
      WF_LOG_ERROR("app", "no display (only SDL's \"%s\" video driver); run with --headless", driver);
      return false;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    video.window = SDL_CreateWindow(identity.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (video.window) video.renderer = Renderer::createForWindow(video.window);
    if (!video.renderer) WF_LOG_ERROR("app", "cannot open a window (%s); run with --headless", SDL_GetError());
    // In a window a message box is a real dialog; headless it stays a log line.
    SDL_Window* owner = video.window;
    if (video.renderer)
      setMessageBoxBackend([owner](const std::string& title, const std::string& text) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), owner);
      });
  }
  if (!video.renderer) return false;
  Renderer& renderer = *video.renderer;
  renderer.setDesignResolution(identity.designSize.width, identity.designSize.height);
  // Screens mostly stand still: in software a frame starts from its unchanged part.
  renderer.setFrameCache(true);
  FontRegistry::getInstance()->setRenderScale(renderer.getScale());
  Director* director = Director::getInstance();
  director->setDesignResolutionSize(identity.designSize.width, identity.designSize.height);
  director->setFrameSize(
      Size(static_cast<float>(renderer.getOutputWidth()), static_cast<float>(renderer.getOutputHeight())));
  return true;
}

// The "view" section of the state dump: the frame in pixels and what of the
// design is visible.
void registerViewSection() {
  state_dump::registerSection("view", [] {
    Director* director = Director::getInstance();
    const ViewFit fit = director->getViewFit();
    const Size frame = director->getFrameSize();
    Json::Value v;
    v["window"]["width"] = frame.width;
    v["window"]["height"] = frame.height;
    const Rect visible = fit.visibleRect();
    v["visible"]["x"] = visible.origin.x;
    v["visible"]["y"] = visible.origin.y;
    v["visible"]["width"] = visible.size.width;
    v["visible"]["height"] = visible.size.height;
    v["scale"] = fit.scale;
    v["bar"] = fit.barHeight;
    return v;
  });
}

// ---- window fitting ----

// After launch: the window takes the size the game asked for (the one it
// remembered) unless the command line named one, and goes fullscreen when
// asked. Then whatever size the window really got is the frame size.
void fitWindow(const AppOptions& o, Video& video, WindowLoop& loop) {
  Renderer& renderer = *video.renderer;
  const bool full = o.fullscreen || current().fullscreenRequest.value_or(false);
  if (!full && o.windowWidth == 0) {
    const Size frame = Director::getInstance()->getFrameSize();
    if (static_cast<int>(frame.width) != renderer.getOutputWidth() ||
        static_cast<int>(frame.height) != renderer.getOutputHeight()) {
      int ww = 0, wh = 0;
      SDL_GetWindowSize(video.window, &ww, &wh);
      // The frame is in output pixels, the window size in screen units (HiDPI).
      const float ratio = ww > 0 ? static_cast<float>(renderer.getOutputWidth()) / static_cast<float>(ww) : 1.0f;
      SDL_SetWindowSize(video.window, static_cast<int>(frame.width / ratio), static_cast<int>(frame.height / ratio));
      SDL_SetWindowPosition(video.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
  }
  if (full && !o.fullscreen) loop.setFullscreen(true);
  loop.resized();
}

// ---- the headless runner ----

// Fixed steps as fast as possible; draws only the frames it must.
int runHeadless(const AppOptions& o, const InputScript& script, AppDelegate& delegate, Renderer& renderer) {
  Director* director = Director::getInstance();
  // An offscreen picture keeps the size it was made with.
  director->setFrameSize(
      Size(static_cast<float>(renderer.getOutputWidth()), static_cast<float>(renderer.getOutputHeight())));
  size_t next = 0;
  std::uint64_t frame = 0;
  while (!director->isEnded()) {
    if (o.frames && frame >= *o.frames) break;
    ++frame;
    director->applyPendingScene();
    while (next < script.events.size() && script.events[next].frame <= frame) inject(script.events[next++], delegate);
    renderer.getTextureCache().finishAsyncLoads();
    director->mainLoop(static_cast<float>(kStep));
    Clock::advance(kStep);
    if (o.drawEveryFrame || screenshotWanted(o, frame)) drawFrame(renderer, o, frame);
  }
  return 0;
}

// ---- shutdown ----

void shutdown(const AppOptions& o) {
  if (!o.dumpStatePath.empty()) state_dump::writeToFile(o.dumpStatePath, Director::getInstance()->getTotalFrames());
  Director::getInstance()->reset();
  UserDefault::getInstance()->flush();
  AudioEngine::end();
  setMessageBoxBackend({});
  state_dump::unregisterSection("view");
  drainCurrentPool();
}

}  // namespace

const AppOptions& Application::options() { return current().options; }
const GameIdentity& Application::identity() { return current().identity; }
void Application::requestFullscreen(bool on) { current().fullscreenRequest = on; }

int Application::run(int argc, char** argv, const GameIdentity& identity, AppDelegate& delegate) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const std::string program =
      argc > 0 ? std::filesystem::path(argv[0]).filename().string() : identity.dataFolder;
  ParseOutcome parsed = parseAppOptions(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "%s: %s\n%s", program.c_str(), parsed.error.c_str(), appUsage(program).c_str());
    return 2;
  }
  RunState& state = current();
  state.options = parsed.options;
  state.identity = identity;
  state.fullscreenRequest.reset();
  const AppOptions& o = state.options;
  if (o.help) {
    std::fputs(appUsage(program).c_str(), stdout);
    return 0;
  }
  if (o.verbose) log::setLevel(LogLevel::Debug);

  InputScript script;
  if (!loadInputScript(program, o, script)) return 2;
  applyProcessOptions(o, identity);

  Video video;
  if (!openVideo(o, identity, video)) return 1;
  registerViewSection();
  // A window opens its sound device after its first frame (WindowLoop).
  if (o.headless) AudioEngine::init(AudioEngine::Backend::Null);
  else AudioEngine::initOpeningLater();
  state_dump::registerSection("audio", [] { return AudioEngine::getInstance()->toJson(); });

  if (!delegate.applicationDidFinishLaunching()) {
    WF_LOG_ERROR("app", "start-up failed");
    Director::getInstance()->reset();
    state_dump::unregisterSection("view");
    return 1;
  }
  int status = 0;
  if (o.headless) {
    status = runHeadless(o, script, delegate, *video.renderer);
  } else {
    WindowLoop loop(o, video.window, *video.renderer, delegate);
    fitWindow(o, video, loop);
    status = loop.run();
  }
  shutdown(o);
  return status;
}

}  // namespace engine

// The frame loop: set-up from the command line, then headless or windowed frames.
#include "engine/app/Application.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/app/Director.h"
#include "engine/app/InputScript.h"
#include "engine/app/StateDump.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/input/KeyDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/DesktopJavaMethods.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

namespace engine {
namespace {

AppOptions& currentOptions() {
  static AppOptions options;
  return options;
}

constexpr double kStep = 1.0 / 60.0;

std::string executableDir() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : exe.parent_path().string();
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
      if (e.key == "background") delegate.applicationDidEnterBackground();
      else if (e.key == "foreground") delegate.applicationWillEnterForeground();
      else defaultKeyDispatcher().dispatch(e.key);
      break;
  }
}

int runHeadless(const AppOptions& o, const InputScript& script, AppDelegate& delegate) {
  Director* director = Director::getInstance();
  size_t next = 0;
  std::uint64_t frame = 0;
  while (!director->isEnded()) {
    if (o.frames && frame >= *o.frames) break;
    ++frame;
    director->applyPendingScene();
    while (next < script.events.size() && script.events[next].frame <= frame) inject(script.events[next++], delegate);
    director->mainLoop(static_cast<float>(kStep));
    Clock::advance(kStep);
  }
  return 0;
}

}  // namespace

const AppOptions& Application::options() { return currentOptions(); }

int Application::run(int argc, char** argv, AppDelegate& delegate) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const std::string program = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "wagonfire";
  ParseOutcome parsed = parseAppOptions(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "%s: %s\n%s", program.c_str(), parsed.error.c_str(), appUsage(program).c_str());
    return 2;
  }
  AppOptions& o = currentOptions();
  o = parsed.options;
  if (o.help) {
    std::fputs(appUsage(program).c_str(), stdout);
    return 0;
  }
  if (o.verbose) log::setLevel(LogLevel::Debug);

  InputScript script;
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

  if (o.fixedTime) Clock::setFixed(*o.fixedTime);
  if (o.seed) Random::seed(*o.seed);
  FileUtils::getInstance()->setResourceRoot(o.resourceDir.empty() ? executableDir() + "/res" : o.resourceDir);
  if (!o.settingsPath.empty()) UserDefault::getInstance()->setFilePath(o.settingsPath);
  registerDesktopJavaMethods();

  if (!o.headless) {
    WF_LOG_WARN("app", "no window backend in this build yet; running headless");
    o.headless = true;
  }
  AudioEngine::init(o.headless ? AudioEngine::Backend::Null : AudioEngine::Backend::SdlMixer);
  Director::getInstance()->setFrameSize(Size(static_cast<float>(o.windowWidth), static_cast<float>(o.windowHeight)));

  if (!delegate.applicationDidFinishLaunching()) {
    WF_LOG_ERROR("app", "start-up failed");
    Director::getInstance()->reset();
    return 1;
  }
  const int status = runHeadless(o, script, delegate);
  if (!o.dumpStatePath.empty()) state_dump::writeToFile(o.dumpStatePath, Director::getInstance()->getTotalFrames());
  Director::getInstance()->reset();
  UserDefault::getInstance()->flush();
  AudioEngine::end();
  return status;
}

}  // namespace engine

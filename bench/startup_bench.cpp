// Start-up: the game's process from exec to its first drawn title frame,
// headless with drawing (target: at most 60 ms) and in a real window (target:
// at most 150 ms, run under a display such as xvfb-run), each beside a bare
// process that initialises SDL the same way, draws one frame and exits.
// Both sides are timed by the processor time the child used, read from wait4,
// so a loaded machine's neighbours do not count; wall time is printed beside
// it (the window's wall time includes the display server's answers, and a
// first start's the file system's syncs of the settings file it writes). The
// game is timed on a first start (first_start:1) and on a later one (0). A
// window opens its sound device after its first frame, so a one-frame run
// ends before it.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/GpuDevice.h"

extern char** environ;

namespace {

constexpr const char* kBaselineFlag = "--sdl-frame";
constexpr const char* kWindowBaselineFlag = "--sdl-window-frame";
std::string selfPath = "/proc/self/exe";

void drawBaselineFrame(SDL_Renderer* renderer) {
  SDL_SetRenderDrawColor(renderer, 40, 60, 80, 255);
  SDL_RenderClear(renderer);
  const SDL_Rect box{100, 100, 760, 440};
  SDL_SetRenderDrawColor(renderer, 200, 180, 90, 255);
  SDL_RenderFillRect(renderer, &box);
  SDL_RenderPresent(renderer);
}

// The baseline child: what any SDL program pays before its first frame.
int drawOneSdlFrame() {
  if (SDL_Init(0) != 0) return 1;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 960, 640, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!renderer) return 1;
  drawBaselineFrame(renderer);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  SDL_Quit();
  return 0;
}

// The window baseline: a window and renderer made as the game makes them
// (accelerated with a graphics device, else software into the window's pixels).
int drawOneSdlWindowFrame() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("baseline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 640,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) return 1;
  SDL_Renderer* renderer = nullptr;
  if (engine::gpuDevicePresent()) {
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  } else {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  }
  if (!renderer) return 1;
  drawBaselineFrame(renderer);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

bool haveDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

// Runs `args` to its end; false when it cannot start or fails.
bool runChild(const std::vector<std::string>& args, double& cpuSeconds, double& wallSeconds) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The game's log lines would drown the benchmark's table.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// With `settings`, every run starts from the same state: with `fresh`, no
// settings file (a first start: the window is measured and kept, a fresh
// profile is saved), else the file one earlier untimed run left (a later
// start). Either way the daily reward dialog opens over the title.
void timeChild(benchmark::State& state, const std::vector<std::string>& args, const std::string& settings = "",
               bool fresh = true) {
  double wall = 0;
  if (!settings.empty()) {
    std::remove(settings.c_str());
    double cpu = 0, w = 0;
    if (!fresh && !runChild(args, cpu, w)) {
      state.SkipWithError(("could not run " + args.front()).c_str());
      return;
    }
  }
  for (auto _ : state) {
    if (!settings.empty() && fresh) std::remove(settings.c_str());
    double cpu = 0, w = 0;
    if (!runChild(args, cpu, w)) {
      state.SkipWithError(("could not run " + args.front()).c_str());
      return;
    }
    state.SetIterationTime(cpu);
    wall += w;
  }
  if (!settings.empty()) std::remove(settings.c_str());
  state.counters["wall_ms"] = benchmark::Counter(wall * 1e3 / static_cast<double>(state.iterations()));
}

std::vector<std::string> gameArgs(const std::string& settings, bool headless) {
  std::vector<std::string> args{WF_BENCH_BINARY_DIR "/wagonfire"};
  if (headless) args.insert(args.end(), {"--headless", "--draw-every-frame"});
  args.insert(args.end(), {"--frames", "1", "--start", "title", "--time", "1800000000", "--seed", "7", "--settings",
                           settings, "--resources", WF_BENCH_RES_DIR});
  return args;
}

std::string settingsPath(const char* kind) {
  return "/tmp/wf-startup-bench-" + std::string(kind) + "-" + std::to_string(getpid()) + ".json";
}

void BM_StartupBareSdlFrame(benchmark::State& state) { timeChild(state, {selfPath, kBaselineFlag}); }

// Arg 1: a first start (no settings file); 0: a later one.
void BM_StartupFirstTitleFrame(benchmark::State& state) {
  const std::string settings = settingsPath("headless");
  timeChild(state, gameArgs(settings, true), settings, state.range(0) == 1);
}

void BM_StartupWindowBareSdlFrame(benchmark::State& state) { timeChild(state, {selfPath, kWindowBaselineFlag}); }

void BM_StartupWindowFirstTitleFrame(benchmark::State& state) {
  const std::string settings = settingsPath("window");
  timeChild(state, gameArgs(settings, false), settings, state.range(0) == 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], kBaselineFlag) == 0) return drawOneSdlFrame();
  if (argc > 1 && std::strcmp(argv[1], kWindowBaselineFlag) == 0) return drawOneSdlWindowFrame();
  char path[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n > 0) selfPath.assign(path, static_cast<std::size_t>(n));
  benchmark::RegisterBenchmark("BM_StartupBareSdlFrame", BM_StartupBareSdlFrame)
      ->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);
  benchmark::RegisterBenchmark("BM_StartupFirstTitleFrame", BM_StartupFirstTitleFrame)
      ->ArgName("first_start")->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.5);
  if (haveDisplay()) {
    benchmark::RegisterBenchmark("BM_StartupWindowBareSdlFrame", BM_StartupWindowBareSdlFrame)
        ->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
    benchmark::RegisterBenchmark("BM_StartupWindowFirstTitleFrame", BM_StartupWindowFirstTitleFrame)
        ->ArgName("first_start")->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (!haveDisplay()) std::puts("BM_StartupWindowBareSdlFrame, BM_StartupWindowFirstTitleFrame: skipped: no display");
  benchmark::Shutdown();
  return 0;
}

// Start-up: the game's process from exec to its first drawn title frame,
// headless with drawing (target: at most 60 ms), beside a bare process that
// initialises SDL, draws one software frame of the same size and exits.
// Both are timed by the processor time the child used, read from wait4, so a
// loaded machine's neighbours do not count; wall time is printed beside it.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kBaselineFlag = "--sdl-frame";
std::string selfPath = "/proc/self/exe";

// The baseline child: what any SDL program pays before its first frame.
int drawOneSdlFrame() {
  if (SDL_Init(0) != 0) return 1;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 960, 640, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!renderer) return 1;
  SDL_SetRenderDrawColor(renderer, 40, 60, 80, 255);
  SDL_RenderClear(renderer);
  const SDL_Rect box{100, 100, 760, 440};
  SDL_SetRenderDrawColor(renderer, 200, 180, 90, 255);
  SDL_RenderFillRect(renderer, &box);
  SDL_RenderPresent(renderer);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  SDL_Quit();
  return 0;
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

void timeChild(benchmark::State& state, const std::vector<std::string>& args) {
  double wall = 0;
  for (auto _ : state) {
    double cpu = 0, w = 0;
    if (!runChild(args, cpu, w)) {
      state.SkipWithError(("could not run " + args.front()).c_str());
      return;
    }
    state.SetIterationTime(cpu);
    wall += w;
  }
  state.counters["wall_ms"] = benchmark::Counter(wall * 1e3 / static_cast<double>(state.iterations()));
}

void BM_StartupBareSdlFrame(benchmark::State& state) { timeChild(state, {selfPath, kBaselineFlag}); }

void BM_StartupFirstTitleFrame(benchmark::State& state) {
  const std::string settings = "/tmp/wf-startup-bench-" + std::to_string(getpid()) + ".json";
  timeChild(state, {WF_BENCH_BINARY_DIR "/wagonfire", "--headless", "--draw-every-frame", "--frames", "1",
                    "--start", "title", "--time", "1800000000", "--seed", "7", "--settings", settings,
                    "--resources", WF_BENCH_RES_DIR});
  std::remove(settings.c_str());
}

BENCHMARK(BM_StartupBareSdlFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_StartupFirstTitleFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.5);

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], kBaselineFlag) == 0) return drawOneSdlFrame();
  char path[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n > 0) selfPath.assign(path, static_cast<std::size_t>(n));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

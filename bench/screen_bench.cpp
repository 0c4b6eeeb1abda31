// The real title (with the daily-reward dialog over it) and the real world
// map, built as the game builds them and drawn by the software renderer:
// per-frame processor time as p50 and p99 (targets: title p50 at most
// 1.5 ms, map at most 1.0 ms) as the game draws them (fast paths and the
// frame cache on), beside the same frame drawn in full (fast paths on, no
// cache: "full_"), drawn the plain way ("plain_"), and a bare-SDL frame that
// copies the same finished picture once (the least any frame of that size
// costs). What the last frames were made of is counted as the renderer
// counts it: copies, fills, geometries, offscreen layers, texts, and the
// commands the cached frame took from its snapshot.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CpuTime.h"
#include "common/LuaHelper.h"
#include "common/SoundMgr.h"
#include "engine/app/Director.h"
#include "engine/app/Scene.h"
#include "engine/app/ScreenRegistry.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/ActionManagerEx.h"
#include "engine/ui/Text.h"
#include "logic/Player.h"
#include "logic/UI/Game.h"
#include "logic/UI/MapScreens.h"
#include "logic/UI/NDayLoginUILayer.h"
#include "logic/UI/TitleScreens.h"
#include "template/TemplateMgr.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

// The game's start-up as far as the title and the map need it.
struct Screens {
  Screens() {
    engine::FileUtils::getInstance()->setResourceRoot(WF_BENCH_RES_DIR);
    settings = "/tmp/wf-screen-bench-" + std::to_string(::getpid()) + ".json";
    engine::UserDefault::getInstance()->setFilePath(settings);
    engine::AudioEngine::init(engine::AudioEngine::Backend::Null);
    engine::Clock::setFixed(1'800'000'000);
    engine::Random::seed(7);
    renderer = engine::Renderer::createOffscreen(960, 640);
    auto* d = engine::Director::getInstance();
    d->reset();
    d->setFrameSize(engine::Size(960, 640));
    d->setDesignResolutionSize(960, 640);
    TemplateMgr::getInstance();
    LuaHelper::getInstance()->init();
    engine::FileUtils::getInstance()->addSearchPath("ui");
    engine::FileUtils::getInstance()->addSearchPath("lua");
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("vorn0.plist");
    Player::getInstance()->init();
    registerTitleScreens();
    registerMapScreens();
  }
  ~Screens() {
    engine::Director::getInstance()->reset();
    engine::drainCurrentPool();
    engine::ui::ActionManagerEx::destroyInstance();
    Player::release();
    Game::gameRelease();
    SoundMgr::purge();
    LuaHelper::release();
    TemplateMgr::release();
    engine::drainCurrentPool();
    renderer.reset();
    engine::AudioEngine::end();
    engine::UserDefault::destroyInstance();
    engine::Clock::useSystem();
    std::remove(settings.c_str());
  }
  void step(int frames) {
    auto* d = engine::Director::getInstance();
    for (int i = 0; i < frames; ++i) {
      d->applyPendingScene();
      renderer->getTextureCache().finishAsyncLoads();
      d->mainLoop(kStep);
      engine::Clock::advance(kStep);
    }
  }
  double drawFrame() {
    const double start = threadCpuSeconds();
    renderer->beginFrame();
    renderer->drawScene(engine::Director::getInstance()->getRunningScene());
    renderer->endFrame();
    return threadCpuSeconds() - start;
  }

  std::string settings;
  std::unique_ptr<engine::Renderer> renderer;
};

double percentile(std::vector<double> samples, double p) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  const auto at = static_cast<std::size_t>(p * static_cast<double>(samples.size() - 1) + 0.5);
  return samples[at];
}

// The finished picture as one opaque texture, copied by bare SDL calls.
struct RawFrame {
  explicit RawFrame(engine::Renderer& renderer) : sdl(renderer.getNative()) {
    std::vector<std::uint32_t> pixels = renderer.readPixels();
    const int w = renderer.getOutputWidth(), h = renderer.getOutputHeight();
    texture = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (texture && !pixels.empty()) SDL_UpdateTexture(texture, nullptr, pixels.data(), w * 4);
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  }
  ~RawFrame() {
    if (texture) SDL_DestroyTexture(texture);
  }
  double draw() const {
    const double start = threadCpuSeconds();
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    SDL_RenderCopy(sdl, texture, nullptr, nullptr);
    SDL_RenderFlush(sdl);
    return threadCpuSeconds() - start;
  }
  SDL_Renderer* sdl;
  SDL_Texture* texture = nullptr;
};

template <class T>
bool holds(const engine::Node* node) {
  if (dynamic_cast<const T*>(node)) return true;
  for (const engine::Node* child : node->getChildren())
    if (holds<T>(child)) return true;
  return false;
}

// The last node of type T drawn in `node`'s tree with its middle on the
// screen (pages of a paged view lie beside it), or null.
template <class T>
T* lastDrawn(engine::Node* node) {
  if (!node->isVisible()) return nullptr;
  T* found = dynamic_cast<T*>(node);
  if (found) {
    const engine::Size size = node->getContentSize();
    const engine::Vec2 middle =
        node->getNodeToWorldTransform().applyToPoint(engine::Vec2(size.width * 0.5f, size.height * 0.5f));
    if (middle.x < 0 || middle.x > 960 || middle.y < 0 || middle.y > 640) found = nullptr;
  }
  for (engine::Node* child : node->getChildren())
    if (T* inner = lastDrawn<T>(child)) found = inner;
  return found;
}

// Opens `screen`, lets it settle, then per iteration steps one frame
// (untimed; `each` then changes what it likes) and times its drawing as the
// game draws it, in full, the plain way, and bare.
void frameOf(benchmark::State& state, const std::string& screen, const std::function<void()>& before,
             const std::function<void(int)>& each = {}) {
  engine::AutoreleasePool pool;
  Screens game;
  before();
  engine::Director::getInstance()->runWithScene(engine::screens::create(screen, ""));
  game.step(120);  // dialogs and panels have landed
  game.drawFrame();
  const RawFrame raw(*game.renderer);
  std::vector<double> cached, full, plain, bare;
  engine::Renderer::FrameStats fullStats, cachedStats;
  engine::Renderer& renderer = *game.renderer;
  int frame = 0;
  for (auto _ : state) {
    game.step(1);
    if (each) each(frame++);
    renderer.setFastPaths(false);
    plain.push_back(game.drawFrame());
    renderer.setFastPaths(true);
    full.push_back(game.drawFrame());
    fullStats = renderer.getFrameStats();
    renderer.setFrameCache(true);
    cached.push_back(game.drawFrame());
    cachedStats = renderer.getFrameStats();
    renderer.setFrameCache(false);
    bare.push_back(raw.draw());
  }
  const auto ms = [&](const char* name, const std::vector<double>& samples) {
    state.counters[std::string(name) + "p50_ms"] = percentile(samples, 0.5) * 1e3;
    state.counters[std::string(name) + "p99_ms"] = percentile(samples, 0.99) * 1e3;
  };
  ms("", cached);
  ms("full_", full);
  ms("plain_", plain);
  ms("raw_", bare);
  state.counters["daily_dialog"] = holds<NDayLoginUILayer>(engine::Director::getInstance()->getRunningScene()) ? 1 : 0;
  const auto count = [&](const char* name, std::size_t n) { state.counters[name] = static_cast<double>(n); };
  count("copies", fullStats.copies);
  count("fills", fullStats.solids);
  count("geometries", fullStats.geometries);
  count("layers", fullStats.layers);
  count("texts", fullStats.texts);
  count("cached_commands", cachedStats.cached);
  count("cached_copies", cachedStats.copies);
  count("cached_fills", cachedStats.solids);
}

void BM_TitleWithDailyDialogFrame(benchmark::State& state) {
  // Last collected on another day: the daily reward is due and opens.
  frameOf(state, "title", [] { Player::getInstance()->loginDay = 0; });
}
BENCHMARK(BM_TitleWithDailyDialogFrame)->Unit(benchmark::kMillisecond);

void BM_TitleWithDailyDialogPulsingFrame(benchmark::State& state) {
  // The same, with the dialog's last text pulsing every frame: only what is
  // drawn from it on changes, the rest comes from the snapshot.
  frameOf(
      state, "title", [] { Player::getInstance()->loginDay = 0; },
      [](int frame) {
        engine::Node* scene = engine::Director::getInstance()->getRunningScene();
        if (engine::ui::Text* text = scene ? lastDrawn<engine::ui::Text>(scene) : nullptr)
          text->setScale(1.0f + 0.02f * static_cast<float>(frame % 5));
      });
}
BENCHMARK(BM_TitleWithDailyDialogPulsingFrame)->Unit(benchmark::kMillisecond);

void BM_MapFrame(benchmark::State& state) { frameOf(state, "map", [] {}); }
BENCHMARK(BM_MapFrame)->Unit(benchmark::kMillisecond);

}  // namespace

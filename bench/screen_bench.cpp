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
// The map is also timed while it scrolls, at two window sizes, and counts
// its cached pictures: copied ("canvases") and drawn afresh ("redrawn").
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "logic/Player.h"
#include "logic/UI/Game.h"
#include "logic/UI/BigMapUILayer.h"
#include "logic/UI/MapScreens.h"
#include "logic/UI/NDayLoginUILayer.h"
#include "logic/UI/TitleScreens.h"
#include "template/TemplateMgr.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

// The game's start-up as far as the title and the map need it.
struct Screens {
  explicit Screens(int width = 960, int height = 640) {
    engine::FileUtils::getInstance()->setResourceRoot(WF_BENCH_RES_DIR);
    settings = "/tmp/wf-screen-bench-" + std::to_string(::getpid()) + ".json";
    engine::UserDefault::getInstance()->setFilePath(settings);
    engine::AudioEngine::init(engine::AudioEngine::Backend::Null);
    engine::Clock::setFixed(1'800'000'000);
    engine::Random::seed(7);
    renderer = engine::Renderer::createOffscreen(width, height);
    renderer->setDesignResolution(960, 640);
    auto* d = engine::Director::getInstance();
    d->reset();
    d->setFrameSize(engine::Size(static_cast<float>(width), static_cast<float>(height)));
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

struct Window {
  int width = 960, height = 640;
};

// Opens `screen` in a window of that size, lets it settle, then per
// iteration calls `each`, steps one frame (untimed) and times its drawing
// the plain way, in full, with the frame cache, and bare.
void frameOf(benchmark::State& state, const std::string& screen, const std::function<void()>& before,
             const std::function<void()>& each = [] {}, Window window = {}) {
  engine::AutoreleasePool pool;
  Screens game(window.width, window.height);
  before();
  engine::Director::getInstance()->runWithScene(engine::screens::create(screen, ""));
  game.step(120);  // dialogs and panels have landed
  game.drawFrame();
  const RawFrame raw(*game.renderer);
  std::vector<double> cached, full, plain, bare;
  engine::Renderer::FrameStats fullStats, cachedStats;
  engine::Renderer& renderer = *game.renderer;
  std::size_t redrawn = 0;
  // WF_SCREEN_BENCH_FULL_ONLY=1 draws only the full frame, for profiling:
  //   valgrind --tool=callgrind --toggle-collect='*Renderer::drawScene*' ...
  const bool fullOnly = std::getenv("WF_SCREEN_BENCH_FULL_ONLY") != nullptr;
  for (auto _ : state) {
    each();
    game.step(1);
    if (!fullOnly) {
      renderer.setFastPaths(false);
      plain.push_back(game.drawFrame());
    }
    renderer.setFastPaths(true);
    full.push_back(game.drawFrame());
    fullStats = renderer.getFrameStats();
    redrawn += fullStats.redrawn;
    if (fullOnly) continue;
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
  count("culled", fullStats.culled);
  count("canvases", fullStats.canvases);
  count("covered", fullStats.covered);
  // Cached pictures drawn afresh over all timed frames.
  count("redrawn", redrawn);
}

void BM_TitleWithDailyDialogFrame(benchmark::State& state) {
  // Last collected on another day: the daily reward is due and opens.
  frameOf(state, "title", [] { Player::getInstance()->loginDay = 0; });
}
BENCHMARK(BM_TitleWithDailyDialogFrame)->Unit(benchmark::kMillisecond);

void BM_TitleWithDailyDialogPulsingFrame(benchmark::State& state) {
  // The same, with the dialog's last text pulsing every frame: only what is
  // drawn from it on changes, the rest comes from the snapshot.
  int frame = 0;
  frameOf(
      state, "title", [] { Player::getInstance()->loginDay = 0; },
      [&frame] {
        engine::Node* scene = engine::Director::getInstance()->getRunningScene();
        if (engine::ui::Text* text = scene ? lastDrawn<engine::ui::Text>(scene) : nullptr)
          text->setScale(1.0f + 0.02f * static_cast<float>(frame++ % 5));
      });
}
BENCHMARK(BM_TitleWithDailyDialogPulsingFrame)->Unit(benchmark::kMillisecond);

void BM_MapFrame(benchmark::State& state) { frameOf(state, "map", [] {}); }
BENCHMARK(BM_MapFrame)->Unit(benchmark::kMillisecond);

// The map moving by uneven fractions of a point every frame, back and forth
// across its whole width, as it does under a drag; at 960 x 640 and 1280 x 720.
void mapWhileScrolling(benchmark::State& state, Window window) {
  float step = -7.37f;
  frameOf(
      state, "map", [] {},
      [&step] {
        auto* map = dynamic_cast<BigMapUILayer*>(engine::Director::getInstance()->getRunningScene()->getChildren().front());
        if (!map || !map->getScrollView()) return;
        engine::ui::ScrollView* view = map->getScrollView();
        engine::Node* inner = view->getInnerContainer();
        const float least = view->getContentSize().width - view->getInnerContainerSize().width;
        float x = inner->getPosition().x + step;
        if (x < least || x > 0.0f) {
          step = -step;
          x = std::clamp(x, least, 0.0f);
        }
        inner->setPosition(engine::Vec2(x, inner->getPosition().y));
      },
      window);
}
void BM_MapFrameWhileScrolling(benchmark::State& state) { mapWhileScrolling(state, {}); }
BENCHMARK(BM_MapFrameWhileScrolling)->Unit(benchmark::kMillisecond);
void BM_MapFrameWhileScrolling1280x720(benchmark::State& state) { mapWhileScrolling(state, {1280, 720}); }
BENCHMARK(BM_MapFrameWhileScrolling1280x720)->Unit(benchmark::kMillisecond);

}  // namespace

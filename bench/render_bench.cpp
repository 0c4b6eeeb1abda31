// Drawing cost on the software renderer: many alpha sprites through the node
// tree against the same picture drawn with bare SDL calls (the overhead of
// our path, as a ratio), and one full frame of a busy battle-like scene.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"

using namespace engine;

namespace {

// A w x h picture: a soft disc, so blending has real alpha to chew on.
Texture2D* makeTexture(Renderer& renderer, int w, int h, std::uint32_t rgb, const char* key) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < w; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(w) - 0.5f,
                  dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(h) - 0.5f;
      const float d = 1.0f - 2.0f * std::sqrt(dx * dx + dy * dy);
      const auto a = static_cast<std::uint32_t>(std::clamp(d * 2.0f, 0.0f, 1.0f) * 255.0f);
      row[x] = (a << 24) | rgb;
    }
  }
  Texture2D* texture = renderer.getTextureCache().addSurface(s, key);
  SDL_FreeSurface(s);
  return texture;
}

// Deterministic positions, the same for both paths.
struct Lcg {
  std::uint32_t state = 12345;
  float next(float range) {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * range;
  }
};

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_AlphaSpritesTreeVersusRawSdl(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  AutoreleasePool pool;
  auto renderer = Renderer::createOffscreen(960, 640);
  Texture2D* texture = makeTexture(*renderer, 64, 64, 0xd08040, "disc");
  RefPtr<Node> root = Node::create();
  std::vector<SDL_FRect> rects;
  Lcg lcg;
  for (std::size_t i = 0; i < count; ++i) {
    const float x = lcg.next(960.0f - 64.0f) + 32.0f, y = lcg.next(640.0f - 64.0f) + 32.0f;
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setPosition(x, y);
    root->addChild(sprite);
    rects.push_back({x - 32.0f, 640.0f - y - 32.0f, 64.0f, 64.0f});
  }
  SDL_Renderer* sdl = renderer->getNative();
  SDL_Texture* native = texture->getNative();
  double treeSeconds = 0, rawSeconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    renderer->beginFrame();
    renderer->drawScene(root.get());
    renderer->endFrame();
    treeSeconds += secondsSince(start);

    start = std::chrono::steady_clock::now();
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    for (const SDL_FRect& r : rects) {
      SDL_SetTextureColorMod(native, 255, 255, 255);
      SDL_SetTextureAlphaMod(native, 255);
      SDL_SetTextureBlendMode(native, SDL_BLENDMODE_BLEND);
      SDL_RenderCopyF(sdl, native, nullptr, &r);
    }
    SDL_RenderFlush(sdl);
    rawSeconds += secondsSince(start);
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["tree_ms"] = treeSeconds / frames * 1e3;
  state.counters["raw_ms"] = rawSeconds / frames * 1e3;
  state.counters["tree_over_raw"] = rawSeconds > 0 ? treeSeconds / rawSeconds : 0.0;
}
BENCHMARK(BM_AlphaSpritesTreeVersusRawSdl)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A backdrop, 50 large sprites (some mirrored) and 300 small rotated ones.
void BM_BusySceneFrame(benchmark::State& state) {
  AutoreleasePool pool;
  auto renderer = Renderer::createOffscreen(960, 640);
  Texture2D* backdrop = makeTexture(*renderer, 960, 640, 0x406080, "backdrop");
  Texture2D* big = makeTexture(*renderer, 64, 64, 0xc06030, "big");
  Texture2D* small = makeTexture(*renderer, 16, 16, 0xf0e040, "small");
  RefPtr<Node> root = Node::create();
  Sprite* back = Sprite::createWithTexture(backdrop);
  back->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
  back->setBlendMode(BlendMode::Opaque);
  root->addChild(back);
  Lcg lcg;
  for (int i = 0; i < 50; ++i) {
    Sprite* s = Sprite::createWithTexture(big);
    s->setPosition(lcg.next(960), lcg.next(640));
    if (i % 2) s->setScaleX(-1.0f);  // enemies face the hero
    root->addChild(s);
  }
  std::vector<Sprite*> sparks;
  for (int i = 0; i < 300; ++i) {
    Sprite* s = Sprite::createWithTexture(small);
    s->setPosition(lcg.next(960), lcg.next(640));
    s->setRotation(lcg.next(360));
    root->addChild(s);
    sparks.push_back(s);
  }
  for (auto _ : state) {
    for (Sprite* s : sparks) s->setRotation(s->getRotation() + 7.0f);
    renderer->beginFrame();
    renderer->drawScene(root.get());
    renderer->endFrame();
  }
  state.counters["copies"] = static_cast<double>(renderer->getFrameStats().copies);
  state.counters["geometries"] = static_cast<double>(renderer->getFrameStats().geometries);
}
BENCHMARK(BM_BusySceneFrame)->Unit(benchmark::kMillisecond);

}  // namespace

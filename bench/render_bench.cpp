// Drawing cost on the software renderer: alpha sprites (large, 16-px, turned)
// through the node tree against the same picture drawn with bare SDL calls
// (the overhead of our path, as a ratio), a busy battle-like frame beside its
// bare-SDL twin, and a map-like frame with and without the fast paths.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "CpuTime.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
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

// One frame of `root`, in processor seconds.
double timedFrame(Renderer& renderer, Node* root) {
  const double start = threadCpuSeconds();
  renderer.beginFrame();
  renderer.drawScene(root);
  renderer.endFrame();
  return threadCpuSeconds() - start;
}

void reportTreeVersusRaw(benchmark::State& state, double treeSeconds, double rawSeconds) {
  const double frames = static_cast<double>(state.iterations());
  state.counters["tree_ms"] = treeSeconds / frames * 1e3;
  state.counters["raw_ms"] = rawSeconds / frames * 1e3;
  state.counters["tree_over_raw"] = rawSeconds > 0 ? treeSeconds / rawSeconds : 0.0;
}

// Arguments: sprite count, side in pixels, and whether each is turned.
void BM_AlphaSpritesTreeVersusRawSdl(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const int side = static_cast<int>(state.range(1));
  const bool turned = state.range(2) != 0;
  const float s = static_cast<float>(side), half = s * 0.5f;
  AutoreleasePool pool;
  auto renderer = Renderer::createOffscreen(960, 640);
  Texture2D* texture = makeTexture(*renderer, side, side, 0xd08040, "disc");
  RefPtr<Node> root = Node::create();
  std::vector<SDL_FRect> rects;
  std::vector<double> angles;
  Lcg lcg;
  for (std::size_t i = 0; i < count; ++i) {
    const float x = lcg.next(960.0f - s) + half, y = lcg.next(640.0f - s) + half;
    const float angle = turned ? lcg.next(360.0f) : 0.0f;
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setPosition(x, y);
    sprite->setRotation(angle);
    root->addChild(sprite);
    rects.push_back({x - half, 640.0f - y - half, s, s});
    angles.push_back(static_cast<double>(angle));
  }
  SDL_Renderer* sdl = renderer->getNative();
  SDL_Texture* native = texture->getNative();
  double treeSeconds = 0, rawSeconds = 0;
  for (auto _ : state) {
    treeSeconds += timedFrame(*renderer, root.get());

    const double start = threadCpuSeconds();
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    for (std::size_t i = 0; i < rects.size(); ++i) {
      SDL_SetTextureColorMod(native, 255, 255, 255);
      SDL_SetTextureAlphaMod(native, 255);
      SDL_SetTextureBlendMode(native, SDL_BLENDMODE_BLEND);
      if (turned) SDL_RenderCopyExF(sdl, native, nullptr, &rects[i], angles[i], nullptr, SDL_FLIP_NONE);
      else SDL_RenderCopyF(sdl, native, nullptr, &rects[i]);
    }
    SDL_RenderFlush(sdl);
    rawSeconds += threadCpuSeconds() - start;
  }
  reportTreeVersusRaw(state, treeSeconds, rawSeconds);
}
BENCHMARK(BM_AlphaSpritesTreeVersusRawSdl)
    ->Args({1000, 64, 0})
    ->Args({10000, 64, 0})
    ->Args({10000, 16, 0})
    ->Args({2000, 16, 1})
    ->Unit(benchmark::kMillisecond);

// A battle-like frame: a backdrop, 50 large sprites (some mirrored) and 300
// small turned ones, through the tree and as the same copies in bare SDL.
void BM_BusySceneTreeVersusRawSdl(benchmark::State& state) {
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
  struct Copy {
    SDL_Texture* texture;
    SDL_FRect rect;
    SDL_RendererFlip flip;
  };
  std::vector<Copy> bigCopies;
  Lcg lcg;
  for (int i = 0; i < 50; ++i) {
    Sprite* s = Sprite::createWithTexture(big);
    const float x = lcg.next(960), y = lcg.next(640);
    s->setPosition(x, y);
    if (i % 2) s->setScaleX(-1.0f);  // enemies face the hero
    root->addChild(s);
    bigCopies.push_back({big->getNative(), {x - 32, 640 - y - 32, 64, 64}, i % 2 ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE});
  }
  std::vector<Sprite*> sparks;
  std::vector<SDL_FRect> sparkRects;
  for (int i = 0; i < 300; ++i) {
    Sprite* s = Sprite::createWithTexture(small);
    const float x = lcg.next(960), y = lcg.next(640);
    s->setPosition(x, y);
    s->setRotation(lcg.next(360));
    root->addChild(s);
    sparks.push_back(s);
    sparkRects.push_back({x - 8, 640 - y - 8, 16, 16});
  }
  SDL_Renderer* sdl = renderer->getNative();
  double treeSeconds = 0, rawSeconds = 0;
  for (auto _ : state) {
    for (Sprite* s : sparks) s->setRotation(s->getRotation() + 7.0f);
    treeSeconds += timedFrame(*renderer, root.get());

    const double start = threadCpuSeconds();
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    // Left unblended, as the tree leaves it (the renderer keeps a texture's
    // blend mode set until a quad asks for another).
    SDL_SetTextureBlendMode(backdrop->getNative(), SDL_BLENDMODE_NONE);
    SDL_RenderCopyF(sdl, backdrop->getNative(), nullptr, nullptr);
    for (const Copy& c : bigCopies) SDL_RenderCopyExF(sdl, c.texture, nullptr, &c.rect, 0.0, nullptr, c.flip);
    for (std::size_t i = 0; i < sparks.size(); ++i) {
      SDL_RenderCopyExF(sdl, small->getNative(), nullptr, &sparkRects[i], static_cast<double>(sparks[i]->getRotation()),
                        nullptr, SDL_FLIP_NONE);
    }
    SDL_RenderFlush(sdl);
    rawSeconds += threadCpuSeconds() - start;
  }
  reportTreeVersusRaw(state, treeSeconds, rawSeconds);
  state.counters["copies"] = static_cast<double>(renderer->getFrameStats().copies);
  state.counters["geometries"] = static_cast<double>(renderer->getFrameStats().geometries);
}
BENCHMARK(BM_BusySceneTreeVersusRawSdl)->Unit(benchmark::kMillisecond);

// A map-like frame: an opaque backdrop stretched over the screen, 600 opaque
// 32-px ground tiles, and a dialog's dimming mask (a flat 6 x 6 picture
// through the nine-slice path) over it all; with the renderer's fast paths
// and without them, in the same run.
void BM_OpaqueTilesAndMaskFastVersusPlain(benchmark::State& state) {
  AutoreleasePool pool;
  auto renderer = Renderer::createOffscreen(960, 640);
  SDL_Surface* flat = SDL_CreateRGBSurfaceWithFormat(0, 6, 6, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(flat, nullptr, 0xff000000u);
  Texture2D* maskPicture = renderer->getTextureCache().addSurface(flat, "mask");
  SDL_FreeSurface(flat);
  SDL_Surface* ground = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < 32; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(ground->pixels) + y * ground->pitch);
    for (int x = 0; x < 32; ++x) row[x] = 0xff000000u | static_cast<std::uint32_t>((x * 8) << 16 | (y * 8) << 8 | 60);
  }
  Texture2D* tile = renderer->getTextureCache().addSurface(ground, "ground");
  Texture2D* sky = renderer->getTextureCache().addSurface(ground, "sky");
  SDL_FreeSurface(ground);
  RefPtr<Node> root = Node::create();
  Sprite* back = Sprite::createWithTexture(sky);
  back->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
  back->setScale(30.0f, 20.0f);
  root->addChild(back);
  for (int i = 0; i < 600; ++i) {
    Sprite* s = Sprite::createWithTexture(tile);
    s->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    s->setPosition(static_cast<float>(i % 30) * 32.0f, static_cast<float>(i / 30) * 32.0f);
    root->addChild(s);
  }
  Scale9Sprite* mask =
      Scale9Sprite::createWithSpriteFrame(SpriteFrame::create(maskPicture, Rect(0, 0, 6, 6)), Rect(2, 2, 2, 2));
  mask->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
  mask->setContentSize(Size(960, 640));
  mask->setOpacity(150);
  root->addChild(mask);
  double fastSeconds = 0, plainSeconds = 0;
  for (auto _ : state) {
    for (bool fast : {true, false}) {
      renderer->setFastPaths(fast);
      (fast ? fastSeconds : plainSeconds) += timedFrame(*renderer, root.get());
    }
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["fast_ms"] = fastSeconds / frames * 1e3;
  state.counters["plain_ms"] = plainSeconds / frames * 1e3;
  state.counters["fast_over_plain"] = plainSeconds > 0 ? fastSeconds / plainSeconds : 0.0;
}
BENCHMARK(BM_OpaqueTilesAndMaskFastVersusPlain)->Unit(benchmark::kMillisecond);

}  // namespace

// The battle's budgets: a whole stage played headless by the bot without
// drawing (target: at least 1000 times real time), and one busy battle frame
// drawn to the offscreen renderer beside the raw-SDL drawing of the same
// quads (target: a ratio of at most 2).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "common/LuaHelper.h"
#include "common/SoundMgr.h"
#include "engine/app/Director.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/DrawContext.h"
#include "engine/render/Texture2D.h"
#include "engine/armature/Armature.h"
#include "engine/render/TextureCache.h"
#include "engine/render/SpriteFrameCache.h"
#include "logic/AutoPlayer.h"
#include "logic/BattleLayer.h"
#include "logic/BattleScene.h"
#include "logic/BattleScreens.h"
#include "logic/Enemy.h"
#include "logic/Records.h"
#include "logic/Player.h"
#include "logic/UI/Game.h"
#include "template/TemplateMgr.h"

namespace {

constexpr double kStep = 1.0 / 60.0;
constexpr int kStage = 30045;

// The game's start-up, cut down to what a battle needs, on the built resources.
struct Game_ {
  Game_() {
    engine::FileUtils::getInstance()->setResourceRoot(WF_BENCH_RES_DIR);
    engine::UserDefault::getInstance()->setFilePath("/tmp/wf-battle-bench-settings.json");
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
    for (const char* file : {"armature/moxing/mache.ExportJson", "armature/moxing/zhujue.ExportJson",
                             "armature/moxing/chilun.ExportJson"})
      engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(file);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("vorn0.plist");
    engine::UserDefault::getInstance()->deleteValueForKey("userData");
    Player::getInstance()->init();
    AutoPlayer::install();
  }
  ~Game_() {
    AutoPlayer::uninstall();
    engine::Director::getInstance()->reset();
    engine::drainCurrentPool();
    Player::release();
    Game::gameRelease();
    SoundMgr::purge();
    engine::ArmatureDataManager::destroyInstance();
    LuaHelper::release();
    TemplateMgr::release();
    renderer.reset();
    engine::AudioEngine::end();
    engine::Clock::useSystem();
  }
  void frame() {
    auto* d = engine::Director::getInstance();
    d->applyPendingScene();
    renderer->getTextureCache().finishAsyncLoads();
    d->mainLoop(static_cast<float>(kStep));
    engine::Clock::advance(kStep);
  }
  std::unique_ptr<engine::Renderer> renderer;
};

// One stage from the loading screen to the scene after the battle.
void BM_WholeStageHeadless(benchmark::State& state) {
  Game_ game;
  double played = 0, spent = 0;
  double loading = 0, result = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    engine::Director::getInstance()->runWithScene(createBattleScene(kStage, false));
    // The loading screen first (its files decode on the loader thread).
    for (int i = 0; i < 60; ++i) {
      auto* scene = dynamic_cast<BattleScene*>(engine::Director::getInstance()->getRunningScene());
      if (scene && scene->getBattleLayer()) break;
      game.frame();
    }
    const auto fight = std::chrono::steady_clock::now();
    loading += std::chrono::duration<double>(fight - start).count();
    int frames = 0;
    // Up to ten minutes of play; a stage lasts two or three.
    for (; frames < 36000; ++frames) {
      const auto before = std::chrono::steady_clock::now();
      game.frame();
      auto* director = engine::Director::getInstance();
      const bool over = !dynamic_cast<BattleScene*>(director->getRunningScene());
      // The frame that builds the result scene (it loads its own pictures).
      if (over || director->hasPendingScene())
        result += std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
      if (over) break;
    }
    spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - fight).count();
    played += frames * kStep;
    engine::Director::getInstance()->reset();
    engine::drainCurrentPool();
  }
  // Play from the first battle frame to the result; the loading apart.
  state.counters["times_real_time"] = spent > 0 ? played / spent : 0;
  state.counters["stage_seconds"] = played / static_cast<double>(state.iterations());
  state.counters["loading_ms"] = loading * 1000.0 / static_cast<double>(state.iterations());
  // The same play with the result scene's building taken out (it is inside the figure above).
  state.counters["result_ms"] = result * 1000.0 / static_cast<double>(state.iterations());
  state.counters["play_only_times_real_time"] = spent > result ? played / (spent - result) : 0;
}
BENCHMARK(BM_WholeStageHeadless)->Unit(benchmark::kMillisecond)->Iterations(1);

// Records the quads a draw pass makes, so the raw path can draw exactly them.
class QuadRecorder : public engine::DrawContext {
 public:
  void drawQuad(const engine::QuadCommand& quad) override {
    if (quad.texture) quads.push_back(quad);
  }
  std::vector<engine::QuadCommand> quads;
};

SDL_BlendMode sdlBlend(engine::BlendMode mode) {
  switch (mode) {
    case engine::BlendMode::Additive: return SDL_BLENDMODE_ADD;
    case engine::BlendMode::Opaque: return SDL_BLENDMODE_NONE;
    default: return SDL_BLENDMODE_BLEND;
  }
}

// A busy battle frame: the stage's bands, the carriage, 50 fighters and 300
// projectiles drawn through the node tree to the offscreen renderer, beside
// the same quads drawn with bare SDL calls (the ratio is the budget).
void BM_BusyBattleFrameVersusRawSdl(benchmark::State& state) {
  Game_ game;
  engine::Director* director = engine::Director::getInstance();
  director->runWithScene(createBattleScene(kStage, false));
  for (int i = 0; i < 30; ++i) game.frame();
  auto* scene = dynamic_cast<BattleScene*>(director->getRunningScene());
  BattleLayer* battle = scene ? scene->getBattleLayer() : nullptr;
  if (!battle) {
    state.SkipWithError("the stage did not build");
    return;
  }
  const engine::Vec2 view(-battle->getPositionX(), 0);
  for (int i = 0; i < 50; ++i) {
    Enemy* enemy = buildRecord<Enemy>(i % 2 ? 20001 : 20002);
    enemy->init();
    battle->placeEnemy(enemy, view + engine::Vec2(300.0f + static_cast<float>(i % 10) * 60.0f,
                                                  150.0f + static_cast<float>(i / 10) * 80.0f));
    enemy->release();
  }
  engine::ArmatureDataManager::getInstance()->addArmatureFileInfo("armature/bullet/pistol_round.ExportJson");
  for (int i = 0; i < 300; ++i) {
    engine::Armature* shot = engine::Armature::create("pistol_round");
    if (!shot) break;
    shot->setPosition(view + engine::Vec2(static_cast<float>((i * 37) % 900 + 30), static_cast<float>((i * 53) % 560 + 40)));
    shot->setRotation(static_cast<float>(i * 7 % 360));
    battle->addChild(shot, 95);
  }
  engine::Renderer& renderer = *game.renderer;
  QuadRecorder recorder;
  scene->visit(recorder, engine::AffineTransform());
  SDL_Renderer* sdl = renderer.getNative();
  const float height = static_cast<float>(renderer.getOutputHeight());
  double treeSeconds = 0, rawSeconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    renderer.beginFrame();
    renderer.drawScene(scene);
    renderer.endFrame();
    treeSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    start = std::chrono::steady_clock::now();
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    for (const engine::QuadCommand& q : recorder.quads) {
      SDL_Texture* texture = q.texture->getNative();
      const engine::AffineTransform& t = q.transform;
      const engine::Vec2 topLeft = t.applyToPoint(engine::Vec2(0, q.size.height));
      const float sx = std::sqrt(t.a * t.a + t.b * t.b), sy = std::sqrt(t.c * t.c + t.d * t.d);
      const SDL_Rect src{static_cast<int>(q.source.origin.x), static_cast<int>(q.source.origin.y),
                         static_cast<int>(q.source.size.width), static_cast<int>(q.source.size.height)};
      const SDL_FRect dst{topLeft.x, height - topLeft.y, q.size.width * sx, q.size.height * sy};
      const SDL_FPoint centre{0, 0};
      const double angle = -std::atan2(t.b, t.a) * 57.29578;
      SDL_SetTextureBlendMode(texture, sdlBlend(q.blend));
      SDL_SetTextureAlphaMod(texture, q.color.a);
      SDL_RenderCopyExF(sdl, texture, &src, &dst, angle, &centre,
                        t.a * t.d - t.b * t.c < 0 ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    }
    SDL_RenderPresent(sdl);
    rawSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["quads"] = static_cast<double>(recorder.quads.size());
  state.counters["tree_over_raw"] = rawSeconds > 0 ? treeSeconds / rawSeconds : 0;
  director->reset();
  engine::drainCurrentPool();
}
BENCHMARK(BM_BusyBattleFrameVersusRawSdl)->Unit(benchmark::kMillisecond);

}  // namespace

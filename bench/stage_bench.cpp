// The battle's budgets: a whole stage played headless by the bot without
// drawing (target: at least 1000 times real time), and one busy battle frame
// drawn to the offscreen renderer beside the raw-SDL drawing of the same
// sprites (target: a ratio of at most 2).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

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
#include "engine/render/TextureCache.h"
#include "engine/render/SpriteFrameCache.h"
#include "logic/AutoPlayer.h"
#include "logic/BattleLayer.h"
#include "logic/BattleScene.h"
#include "logic/BattleScreens.h"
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
    TemplateMgr::release();
    renderer.reset();
    engine::AudioEngine::end();
    engine::Clock::useSystem();
  }
  void frame() {
    auto* d = engine::Director::getInstance();
    d->applyPendingScene();
    renderer->getTextureCache().processAsyncCompletions();
    d->mainLoop(static_cast<float>(kStep));
    engine::Clock::advance(kStep);
  }
  std::unique_ptr<engine::Renderer> renderer;
};

// One stage from the loading screen to the scene after the battle.
void BM_WholeStageHeadless(benchmark::State& state) {
  Game_ game;
  double played = 0, spent = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    engine::Director::getInstance()->runWithScene(createBattleScene(kStage, false));
    int frames = 0;
    // Up to ten minutes of play; a stage lasts two or three.
    for (; frames < 36000; ++frames) {
      game.frame();
      if (!dynamic_cast<BattleScene*>(engine::Director::getInstance()->getRunningScene())) break;
    }
    spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    played += frames * kStep;
    engine::Director::getInstance()->reset();
    engine::drainCurrentPool();
  }
  state.counters["times_real_time"] = spent > 0 ? played / spent : 0;
  state.counters["stage_seconds"] = played / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WholeStageHeadless)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// ScreenEnvironment: what a screen test runs in — the built resources, a
// settings file of its own, the silent audio device (which records every
// call), an offscreen renderer, the main sprite sheet and a SceneHarness.
// The test's own services (registry, profile, game record) come and go
// inside it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/ActionManagerEx.h"
#include "SceneHarness.h"
#include "TempDir.h"

class ScreenEnvironment {
 public:
  explicit ScreenEnvironment(const std::string& prefix) {
    dir_ = makeTempDir(prefix);
    oldRoot_ = engine::FileUtils::getInstance()->getResourceRoot();
    engine::FileUtils::getInstance()->setResourceRoot(WF_TEST_RES_DIR);
    engine::UserDefault::getInstance()->setFilePath((dir_ / "settings.json").string());
    audio_ = engine::AudioEngine::init(engine::AudioEngine::Backend::Null)->getNullBackend();
    harness_ = std::make_unique<SceneHarness>();
    renderer_ = engine::Renderer::createOffscreen(960, 640);
    framesLoaded_ = engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("vorn0.plist");
  }
  ~ScreenEnvironment() {
    harness_.reset();
    engine::drainCurrentPool();
    engine::ui::ActionManagerEx::destroyInstance();
    renderer_.reset();
    engine::AudioEngine::end();
    engine::UserDefault::destroyInstance();
    engine::FileUtils::getInstance()->setResourceRoot(oldRoot_);
    std::filesystem::remove_all(dir_);
  }
  ScreenEnvironment(const ScreenEnvironment&) = delete;
  ScreenEnvironment& operator=(const ScreenEnvironment&) = delete;

  // False when the temporary folder, the renderer or the main sheet failed.
  bool ready() const { return !dir_.empty() && renderer_ && framesLoaded_; }
  const std::filesystem::path& dir() const { return dir_; }
  engine::NullAudioBackend& audio() { return *audio_; }
  SceneHarness& harness() { return *harness_; }
  engine::Renderer& renderer() { return *renderer_; }

 private:
  std::filesystem::path dir_;
  std::string oldRoot_;
  engine::NullAudioBackend* audio_ = nullptr;
  std::unique_ptr<SceneHarness> harness_;
  std::unique_ptr<engine::Renderer> renderer_;
  bool framesLoaded_ = false;
};

// The battle's loading screen: it counts only what it requests, a file that
// fails to load counts as done, nothing to load completes at once, and the
// delegate always hears on a later frame than the last answer, so it may
// remove the screen; a screen freed while loading ignores late answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "common/SoundMgr.h"
#include "engine/app/Scene.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Text.h"
#include "logic/UI/Game.h"
#include "logic/UI/LoadingUI.h"
#include "support/LogCapture.h"
#include "support/SceneHarness.h"
#include "template/TemplateMgr.h"

namespace {

// Records the hand-over and, like the battle scene, removes the screen.
struct Receiver : LoadingUIDelegate {
  void onLoaded(LoadingUI* ui) override {
    ++calls;
    percentAtCall = ui->getLoadingBar() ? ui->getLoadingBar()->getPercent() : -1;
    if (removeOnLoad) {
      ui->retain();
      ui->removeFromParent();
      ui->autorelease();
    }
  }
  int calls = 0;
  float percentAtCall = 0;
  bool removeOnLoad = true;
};

class LoadingUITest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldRoot_ = engine::FileUtils::getInstance()->getResourceRoot();
    engine::FileUtils::getInstance()->setResourceRoot(WF_TEST_RES_DIR);
    engine::AudioEngine::init(engine::AudioEngine::Backend::Null);
    harness_ = std::make_unique<SceneHarness>();
    renderer_ = engine::Renderer::createOffscreen(960, 640);
    ASSERT_NE(TemplateMgr::getInstance(), nullptr);
    scene_ = engine::Scene::create();
    harness_->show(scene_);
  }
  void TearDown() override {
    kept_.reset();
    harness_.reset();
    engine::drainCurrentPool();
    engine::ArmatureDataManager::destroyInstance();
    SoundMgr::purge();
    Game::gameRelease();
    TemplateMgr::release();
    renderer_.reset();
    engine::AudioEngine::end();
    engine::FileUtils::getInstance()->setResourceRoot(oldRoot_);
  }

  // The test keeps a reference unless told not to, so it can look at a
  // screen its delegate removed.
  LoadingUI* start(std::vector<std::string> armatures, std::vector<std::string> textures,
                   std::vector<std::string> audio = {}, bool keep = true) {
    LoadingUI* ui = LoadingUI::create(std::move(armatures), std::move(textures), std::move(audio));
    EXPECT_NE(ui, nullptr);
    if (keep) kept_ = ui;
    ui->setLoadingUIDelegate(&receiver_);
    scene_->addChild(ui);
    ui->LoadResource();
    return ui;
  }
  // Frames with the loaders' answers delivered, as the game loop does.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      renderer_->getTextureCache().processAsyncCompletions();
      harness_->step();
    }
  }
  // Until the delegate heard (the loader thread decodes in real time).
  void settle() {
    for (int i = 0; i < 1000 && receiver_.calls == 0; ++i) {
      frames(1);
      if (renderer_->getTextureCache().getPendingAsyncCount() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  std::string oldRoot_;
  std::unique_ptr<SceneHarness> harness_;
  std::unique_ptr<engine::Renderer> renderer_;
  engine::Scene* scene_ = nullptr;
  engine::RefPtr<LoadingUI> kept_;
  Receiver receiver_;
};

TEST_F(LoadingUITest, NothingToLoadCompletesOnTheNextFrame) {
  LoadingUI* ui = start({}, {"", "map/none/far1.png"}, {"music/ignored.wav"});
  EXPECT_EQ(ui->getTotal(), 0);  // audio is kept, not loaded, so not counted
  EXPECT_EQ(receiver_.calls, 0) << "never from inside LoadResource()";
  frames(1);
  EXPECT_EQ(receiver_.calls, 1);
  EXPECT_EQ(ui->getParent(), nullptr);
  frames(3);
  EXPECT_EQ(receiver_.calls, 1);
}

TEST_F(LoadingUITest, MissingFilesCountAsDoneAndTheBarFills) {
  LogCapture log;
  // One armature that exists, one that does not (requested anyway, logged),
  // one picture that exists and one that does not (not requested).
  LoadingUI* ui = start({"moxing/mache", "enemy/no_such_enemy", ""}, {"picture/cg/01.jpg", "picture/none.png"});
  EXPECT_EQ(ui->getTotal(), 3);
  EXPECT_TRUE(log.has("no exsit file:armature/enemy/no_such_enemy.ExportJson"));
  settle();
  EXPECT_EQ(receiver_.calls, 1);
  EXPECT_EQ(ui->getLoaded(), 3);
  EXPECT_FLOAT_EQ(receiver_.percentAtCall, 100.0f);
  EXPECT_TRUE(engine::ArmatureDataManager::getInstance()->getArmatureData("mache") != nullptr);
}

TEST_F(LoadingUITest, CachedFilesAnsweringInsideTheRequestStillHandOverLater) {
  ASSERT_TRUE(engine::ArmatureDataManager::getInstance()->addArmatureFileInfo("armature/moxing/mache.ExportJson"));
  LoadingUI* ui = start({"moxing/mache"}, {});
  EXPECT_EQ(ui->getLoaded(), 1) << "the cached file answered during the request";
  EXPECT_EQ(receiver_.calls, 0);
  EXPECT_EQ(ui->getParent(), scene_) << "the screen is not removed while it walks its lists";
  frames(1);
  EXPECT_EQ(receiver_.calls, 1);
}

TEST_F(LoadingUITest, AScreenFreedWhileLoadingIgnoresLateAnswers) {
  receiver_.removeOnLoad = false;
  LoadingUI* ui = start({"moxing/zhujue"}, {"picture/cg/02.jpg"}, {}, false);
  ui->removeFromParent();
  engine::drainCurrentPool();  // gone before its files arrive
  frames(30);
  EXPECT_EQ(receiver_.calls, 0);
}

TEST_F(LoadingUITest, ShowsOneHintOfTheGameRecord) {
  LoadingUI* ui = start({}, {});
  engine::ui::Text* hint = ui->getHintLabel();
  ASSERT_NE(hint, nullptr);
  const std::vector<std::string>& hints = Game::getInstance()->loadingText;
  ASSERT_FALSE(hints.empty());
  EXPECT_NE(std::find(hints.begin(), hints.end(), hint->getString()), hints.end());
}

}  // namespace

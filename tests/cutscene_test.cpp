// The opening cut-scene: its three touches, what it claims from the screens
// below, the hand-over to the map (or the title when there is none), the
// first-play flag it saves, and its pictures on screens of any shape.
#include <SDL.h>
#include <gtest/gtest.h>
#include <json/json.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "common/CryptMgr.h"
#include "common/SoundMgr.h"
#include "engine/app/Scene.h"
#include "engine/app/ScreenRegistry.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/base/RefPtr.h"
#include "engine/input/KeyDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/Layer.h"
#include "engine/render/Renderer.h"
#include "logic/CGLayer.h"
#include "logic/Player.h"
#include "logic/UI/Game.h"
#include "support/SceneHarness.h"
#include "support/StoredProfile.h"
#include "support/TempDir.h"
#include "template/TemplateMgr.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPictures[] = {"picture/cg/01.jpg", "picture/cg/02.jpg", "picture/cg/03.jpg"};

// Whether the stand-in map screen opens or refuses, as a build without one would.
bool gMapAvailable = true;

// A screen below the cut-scene that would take every touch it is offered.
class TouchCounter : public engine::Layer {
 public:
  WF_CREATE_FUNC(TouchCounter)
  bool init() override {
    if (!Layer::init()) return false;
    setTouchMode(engine::TouchMode::OneByOne);
    setTouchEnabled(true);
    return true;
  }
  bool onTouchBegan(engine::Touch*) override {
    ++touches;
    return true;
  }
  int touches = 0;
};

engine::Scene* namedScene(const char* name) {
  engine::Scene* scene = engine::Scene::create();
  scene->setName(name);
  return scene;
}

class CutsceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = makeTempDir("wf-cutscene");
    ASSERT_FALSE(dir_.empty());
    engine::FileUtils::getInstance()->setResourceRoot(WF_TEST_RES_DIR);
    engine::UserDefault::getInstance()->setFilePath((dir_ / "settings.json").string());
    ASSERT_NE(TemplateMgr::getInstance(), nullptr);
    Player::getInstance()->init();  // the packaged profile: a first play
    ASSERT_TRUE(Player::getInstance()->getIsFristPlay());
    // A click the null audio device records (the design data's may not be generated).
    Game::getInstance()->changUIAudio = "sound/click.wav";
    SoundMgr::getInstance();
    audio()->clearRecord();
    gMapAvailable = true;
    engine::screens::add("map",
                         [](const std::string&) { return gMapAvailable ? namedScene("stand-in map") : nullptr; });
    engine::screens::add("title", [](const std::string&) { return namedScene("stand-in title"); });
  }
  void TearDown() override {
    harness_.director().reset();
    engine::drainCurrentPool();
    SoundMgr::purge();
    Player::release();
    Game::gameRelease();
    TemplateMgr::release();
    engine::UserDefault::destroyInstance();
    engine::FileUtils::getInstance()->setResourceRoot(WF_TEST_RES_DIR);
    fs::remove_all(dir_);
  }

  static engine::NullAudioBackend* audio() { return engine::AudioEngine::getInstance()->getNullBackend(); }

  // The cut-scene on a scene of its own, started and entered, as the title runs it.
  CGLayer* startCutScene(engine::Layer* below = nullptr) {
    engine::Scene* scene = engine::Scene::create();
    if (below) scene->addChild(below);
    CGLayer* layer = CGLayer::create();
    scene->addChild(layer);
    layer->run(CGLayer::ECGT_Opening);
    harness_.show(scene);
    return layer;
  }

  engine::Node* picture(int number) { return harness_.find(kPictures[number - 1]); }

  std::string runningSceneName() {
    engine::Scene* scene = harness_.director().getRunningScene();
    return scene ? scene->getName() : "";
  }

  std::unique_ptr<engine::Renderer> renderer_ = engine::Renderer::createOffscreen(960, 640);
  SceneHarness harness_;
  fs::path dir_;
};

TEST_F(CutsceneTest, EachTouchShowsTheNextPictureAndTheLastOpensTheMap) {
  const engine::RefPtr<CGLayer> layer = startCutScene();
  ASSERT_NE(picture(1), nullptr);
  EXPECT_EQ(layer->getPictureNumber(), 1);
  EXPECT_LT(picture(1)->getOpacity(), 10) << "the first picture fades in from nothing";

  // Half-way through the fade-in a touch moves on at once.
  harness_.stepSeconds(0.5f);
  ASSERT_LT(picture(1)->getOpacity(), 255);
  harness_.tap(480, 320);
  EXPECT_EQ(picture(1), nullptr);
  ASSERT_NE(picture(2), nullptr);
  EXPECT_EQ(layer->getPictureNumber(), 2);
  harness_.stepSeconds(CGLayer::kFadeInSeconds);
  EXPECT_EQ(picture(2)->getOpacity(), 255);

  // Only a touch that begins counts: moving and lifting do nothing.
  harness_.down(100, 100);
  ASSERT_NE(picture(3), nullptr);
  harness_.move(700, 500);
  harness_.up(700, 500);
  EXPECT_EQ(layer->getPictureNumber(), 3);
  EXPECT_NE(layer->getParent(), nullptr);
  EXPECT_TRUE(Player::getInstance()->getIsFristPlay());

  // The third touch ends it: the layer leaves, the click sounds, the first
  // play is over and saved, and the map fades in.
  audio()->clearRecord();
  harness_.tap(480, 320);
  EXPECT_EQ(layer->getParent(), nullptr);
  const auto& record = audio()->record();
  EXPECT_TRUE(std::any_of(record.begin(), record.end(),
                          [](const std::string& call) { return call.find("sound/click.wav") != std::string::npos; }));
  EXPECT_FALSE(Player::getInstance()->getIsFristPlay());
  EXPECT_FALSE(storedProfile()["IsFristPlay"].asBool());
  harness_.stepSeconds(1.0f);
  EXPECT_EQ(runningSceneName(), "stand-in map");
}

TEST_F(CutsceneTest, ClaimsEveryTouchAheadOfTheScreenBelow) {
  TouchCounter* below = TouchCounter::create();
  const engine::RefPtr<CGLayer> layer = startCutScene(below);
  harness_.tap(10, 10);
  harness_.tap(950, 630);
  EXPECT_EQ(below->touches, 0);
  EXPECT_EQ(layer->getPictureNumber(), 3);

  // Before run() a touch is still claimed and shows nothing.
  engine::Scene* scene = engine::Scene::create();
  TouchCounter* under = TouchCounter::create();
  scene->addChild(under);
  CGLayer* idle = CGLayer::create();
  scene->addChild(idle);
  harness_.show(scene);
  harness_.stepSeconds(1.0f);
  harness_.tap(480, 320);
  EXPECT_EQ(under->touches, 0);
  EXPECT_EQ(idle->getPictureNumber(), 0);
  EXPECT_EQ(idle->getChildrenCount(), 0u);
}

TEST_F(CutsceneTest, WithoutAMapScreenGoesBackToTheTitle) {
  gMapAvailable = false;
  startCutScene();
  for (int i = 0; i < 3; ++i) harness_.tap(480, 320);
  harness_.stepSeconds(1.0f);
  EXPECT_EQ(runningSceneName(), "stand-in title");
  EXPECT_FALSE(storedProfile()["IsFristPlay"].asBool());
}

// Escape (the back key) skips the rest of the cut-scene to the map, and the
// first play is over as if the last picture had been tapped.
TEST_F(CutsceneTest, TheBackKeySkipsToTheMap) {
  const engine::RefPtr<CGLayer> layer = startCutScene();
  EXPECT_NE(layer->getChildByName("tap_hint"), nullptr) << "a first-time player is told to tap";
  engine::defaultKeyDispatcher().dispatch("back");
  harness_.stepSeconds(1.0f);
  EXPECT_EQ(runningSceneName(), "stand-in map");
  EXPECT_FALSE(storedProfile()["IsFristPlay"].asBool());
}

TEST_F(CutsceneTest, MissingPicturesStillLeadToTheMap) {
  engine::FileUtils::getInstance()->setResourceRoot(dir_.string());
  const engine::RefPtr<CGLayer> layer = startCutScene();
  // No picture shows; only the "tap to continue" hint does.
  EXPECT_EQ(layer->getChildrenCount(), 1u);
  EXPECT_NE(layer->getChildByName("tap_hint"), nullptr);
  for (int i = 0; i < 3; ++i) harness_.tap(480, 320);
  harness_.stepSeconds(1.0f);
  EXPECT_EQ(runningSceneName(), "stand-in map");
  EXPECT_FALSE(storedProfile()["IsFristPlay"].asBool());
}

TEST_F(CutsceneTest, PicturesFillTheScreenHeightAndCoverItsWidth) {
  const engine::Size frames[] = {{960, 640}, {1280, 720}, {1024, 768}, {2048, 1536}, {1136, 640}};
  for (const engine::Size& frame : frames) {
    SCOPED_TRACE(std::to_string(frame.width) + "x" + std::to_string(frame.height));
    harness_.director().setFrameSize(frame);
    const engine::Size win = harness_.director().getWinSize();
    startCutScene();
    for (int number = 1; number <= 3; ++number) {
      ASSERT_NE(picture(number), nullptr);
      const engine::Rect box = picture(number)->getWorldBoundingBox();
      EXPECT_NEAR(box.size.height, win.height, 0.5f);
      EXPECT_NEAR(box.getMidX(), win.width / 2, 0.5f);
      EXPECT_NEAR(box.getMidY(), win.height / 2, 0.5f);
      EXPECT_LE(box.getMinX(), 0.5f);
      EXPECT_GE(box.getMaxX(), win.width - 0.5f);
      if (number < 3) harness_.tap(win.width / 2, win.height / 2);
    }
  }
}

TEST_F(CutsceneTest, PicturesAreJpegFilesOfTheWideSizeWithTrueColours) {
  for (const char* file : kPictures) {
    SCOPED_TRACE(file);
    const auto bytes = engine::FileUtils::getInstance()->getDataFromFile(file);
    ASSERT_TRUE(bytes);
    ASSERT_GE(bytes->size(), 4u);
    EXPECT_EQ(static_cast<unsigned char>((*bytes)[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>((*bytes)[1]), 0xD8);
    const engine::SurfacePtr surface = engine::decodeImageFile(file);
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->w, 1138);
    EXPECT_EQ(surface->h, 640);
    // Colours come out right: a night-blue sky above, warm ground below.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_RGBA32, 0);
    ASSERT_NE(rgba, nullptr);
    const auto pixel = [rgba](int x, int y) {
      return static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
    };
    const Uint8* top = pixel(rgba->w / 2, 2);
    EXPECT_GT(top[2], top[0]);
    EXPECT_GT(top[2], top[1]);
    EXPECT_LT(top[0], 80);
    const Uint8* bottom = pixel(rgba->w / 2, rgba->h - 3);
    EXPECT_GT(bottom[0], bottom[2]);
    SDL_FreeSurface(rgba);
  }
}

}  // namespace

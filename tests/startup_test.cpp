// Start-up and shutdown of the game: the frame size kept from the first
// launch, the services a launch brings up and shutdown takes down, the
// background and foreground switches, and a launch without usable design
// data (the real binary, which must exit non-zero and say why).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "common/CryptMgr.h"
#include "common/LuaHelper.h"
#include "common/SoundMgr.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/ui/ActionManagerEx.h"
#include "logic/Player.h"
#include "logic/UI/Game.h"
#include "support/GameProcess.h"
#include "support/SceneHarness.h"
#include "support/TempDir.h"
#include "template/TemplateMgr.h"

namespace fs = std::filesystem;

namespace {

// Collects the assertion messages logged while it lives.
class AssertLog {
 public:
  AssertLog() {
    engine::log::setSink([this](engine::LogLevel, const std::string& tag, const std::string& text) {
      const std::string prefix = "Assert failed: ";
      if (tag == engine::kAssertTag && text.rfind(prefix, 0) == 0) messages.push_back(text.substr(prefix.size()));
    });
  }
  ~AssertLog() { engine::log::setSink({}); }
  int count(const std::string& message) const {
    return static_cast<int>(std::count(messages.begin(), messages.end(), message));
  }
  std::vector<std::string> messages;
};

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = makeTempDir("wf-startup-inproc");
    ASSERT_FALSE(dir_.empty());
    engine::FileUtils::getInstance()->setResourceRoot(WF_TEST_RES_DIR);
    useSettings("settings.json");
  }
  void TearDown() override {
    harness_.director().reset();
    engine::drainCurrentPool();
    engine::UserDefault::destroyInstance();
    fs::remove_all(dir_);
  }

  // A new process reads the settings file afresh.
  void useSettings(const std::string& name) {
    engine::UserDefault::destroyInstance();
    engine::UserDefault::getInstance()->setFilePath((dir_ / name).string());
  }
  static engine::UserDefault* settings() { return engine::UserDefault::getInstance(); }

  // One whole run of the application object on a surface of `surface`
  // pixels: launch, a frame, then shutdown. Returns the frame size the
  // launch settled on.
  engine::Size launchOn(const engine::Size& surface) {
    harness_.director().reset();
    harness_.director().setFrameSize(surface);
    engine::Size settled;
    {
      AppDelegate app;
      EXPECT_TRUE(app.applicationDidFinishLaunching());
      settled = harness_.director().getFrameSize();
      harness_.step();
    }
    harness_.director().reset();
    engine::drainCurrentPool();
    return settled;
  }

  std::unique_ptr<engine::Renderer> renderer_ = engine::Renderer::createOffscreen(960, 640);
  SceneHarness harness_;
  fs::path dir_;
};

TEST_F(StartupTest, TheFrameSizeIsMeasuredAtTheFirstLaunchAndKept) {
  constexpr int kAbsent = -1;
  const struct Row {
    const char* name;
    int storedWidth, storedHeight;  // before the first launch
    engine::Size surface;           // at the first launch
    int width, height;              // stored after it, and used from then on
  } rows[] = {
      {"first launch", kAbsent, kAbsent, {1280, 720}, 1280, 720},
      {"both zero", 0, 0, {1280, 720}, 1280, 720},
      {"only the width", 1024, 0, {1280, 720}, 1280, 720},
      {"only the height", kAbsent, 768, {1280, 720}, 1280, 720},
      {"both stored", 1024, 768, {1280, 720}, 1024, 768},
      {"fractional surface", kAbsent, kAbsent, {1280.75f, 720.5f}, 1280, 720},
      {"broken negative value", -5, 600, {1280, 720}, 1280, 720},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    useSettings(std::string(row.name) + ".json");
    if (row.storedWidth != kAbsent) settings()->setIntegerForKey(AppDelegate::kWidthKey, row.storedWidth);
    if (row.storedHeight != kAbsent) settings()->setIntegerForKey(AppDelegate::kHeightKey, row.storedHeight);

    const engine::Size first = launchOn(row.surface);
    EXPECT_EQ(first.width, row.width);
    EXPECT_EQ(first.height, row.height);
    EXPECT_EQ(settings()->getIntegerForKey(AppDelegate::kWidthKey), row.width);
    EXPECT_EQ(settings()->getIntegerForKey(AppDelegate::kHeightKey), row.height);

    // The next launch keeps the stored size although the surface changed.
    useSettings(std::string(row.name) + ".json");
    const engine::Size second = launchOn(engine::Size(800, 600));
    EXPECT_EQ(second.width, row.width);
    EXPECT_EQ(second.height, row.height);
  }
}

TEST_F(StartupTest, LaunchBringsUpTheServicesAndShutdownTakesThemDown) {
  AssertLog asserts;
  {
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    auto* director = engine::Director::getInstance();
    EXPECT_EQ(director->getDesignResolutionSize().width, 960);
    EXPECT_EQ(director->getDesignResolutionSize().height, 640);
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60.0);
    const auto& paths = engine::FileUtils::getInstance()->getSearchPaths();
    EXPECT_NE(std::find(paths.begin(), paths.end(), "ui"), paths.end());
    EXPECT_NE(std::find(paths.begin(), paths.end(), "lua"), paths.end());
    EXPECT_TRUE(engine::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded("vorn0.plist"));
    // The profile was loaded (the packaged one on a first launch) and the game-wide state made.
    EXPECT_NE(Player::getInstance()->getEquippedHero(), nullptr);
    harness_.step();
    ASSERT_NE(director->getRunningScene(), nullptr);
  }
  // Every release found its singleton...
  EXPECT_EQ(asserts.count("must getInstance() first"), 0);
  EXPECT_EQ(asserts.count("must init"), 0);
  EXPECT_EQ(asserts.count("not init"), 0);
  EXPECT_EQ(engine::ui::ActionManagerEx::peekInstance(), nullptr);
  // ...and took it down: releasing again is the "absent" assertion.
  TemplateMgr::release();
  LuaHelper::release();
  Player::release();
  Game::gameRelease();
  EXPECT_EQ(asserts.count("must getInstance() first"), 2);
  EXPECT_EQ(asserts.count("must init"), 2);
}

class LifecycleTest : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    ASSERT_NE(TemplateMgr::getInstance(), nullptr);
    // Music files the null audio device can find.
    Game::getInstance()->uiBGMusic = kUiMusic;
    audio()->clearRecord();
  }
  void TearDown() override {
    harness_.director().startAnimation();
    SoundMgr::purge();
    Game::gameRelease();
    TemplateMgr::release();
    StartupTest::TearDown();
  }
  static engine::NullAudioBackend* audio() { return engine::AudioEngine::getInstance()->getNullBackend(); }

  static constexpr const char* kUiMusic = "music/trail_theme.wav";
  static constexpr const char* kBattleMusic = "music/dustwater.wav";
};

TEST_F(LifecycleTest, BackgroundStopsTheLoopAndTheMusicAndTheWayBackPlaysTheUiMusic) {
  const struct Row {
    const char* name;
    const char* musicBefore;
  } rows[] = {{"out of battle", kUiMusic}, {"during a battle", kBattleMusic}, {"in silence", ""}};
  AppDelegate app;
  int ticks = 0;
  harness_.director().getScheduler().schedule([&](float) { ++ticks; }, this, 0.0f, false, "lifecycle-probe");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SoundMgr::getInstance()->playBgMusice(row.musicBefore, true);
    harness_.step(3);

    app.applicationDidEnterBackground();
    EXPECT_FALSE(harness_.director().isAnimating());
    EXPECT_EQ(audio()->currentMusic(), "");
    EXPECT_EQ(SoundMgr::getInstance()->getCurrentMusic(), "");
    const int ticksBefore = ticks;
    harness_.step(30);
    EXPECT_EQ(ticks, ticksBefore) << "nothing is scheduled while in the background";

    app.applicationWillEnterForeground();
    EXPECT_TRUE(harness_.director().isAnimating());
    EXPECT_EQ(audio()->currentMusic(), kUiMusic);
    EXPECT_TRUE(audio()->isMusicLooping());
    harness_.step(2);
    EXPECT_GT(ticks, ticksBefore);
  }
  harness_.director().getScheduler().unschedule("lifecycle-probe", this);
}

// ---- the real binary ----

GameRun runGame(const fs::path& resources, const fs::path& settingsFile, const std::string& extra) {
  return runGameBinary("--headless --frames 5 --resources " + resources.string() + " --settings " +
                       settingsFile.string() + " " + extra);
}

// A settings file the game may not write (read-only, or a folder in its
// place): the game runs on, says that progress cannot be saved, and leaves
// what is there untouched.
TEST(StartupBinary, RunsOnWhenProgressCannotBeSavedAndTouchesNothing) {
  const fs::path dir = makeTempDir("wf-startup-hostile");
  ASSERT_FALSE(dir.empty());
  const fs::path settings = dir / "settings.json";
  ASSERT_EQ(runGame(fs::path(WF_TEST_RES_DIR), settings, "--frames 70").status, 0);
  std::ifstream in(settings, std::ios::binary);
  const std::string before((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::permissions(settings, fs::perms::owner_read);
  // The daily reward is up at the title: collecting it must save, and cannot.
  std::ofstream(dir / "input.txt") << "60 down 0 480 138\n62 up 0 480 138\n";
  GameRun run = runGame(fs::path(WF_TEST_RES_DIR), settings, "--frames 120 --input " + (dir / "input.txt").string());
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Progress cannot be saved"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("read-only"), std::string::npos);
  std::ifstream again(settings, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), before);
  fs::permissions(settings, fs::perms::owner_read | fs::perms::owner_write);

  const fs::path folder = dir / "folder.json";
  fs::create_directories(folder);
  std::ofstream(folder / "mine.txt") << "the player's own";
  run = runGame(fs::path(WF_TEST_RES_DIR), folder, "");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("cannot be saved"), std::string::npos) << run.output;
  EXPECT_TRUE(fs::exists(folder / "mine.txt"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);
  fs::remove_all(dir);
}

TEST(StartupBinary, ExitsNonZeroNamingTheDataFileWhenItIsMissingOrBroken) {
  ASSERT_TRUE(fs::exists(fs::path(WF_BINARY_DIR) / "wagonfire")) << "build the wagonfire target first";
  const fs::path dir = makeTempDir("wf-startup-binary");
  ASSERT_FALSE(dir.empty());
  std::ifstream in(fs::path(WF_TEST_RES_DIR) / "data" / "data.dat", std::ios::binary);
  const std::string real((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(real.size(), 1000u);
  // One symbol of the stored text changed to another of the alphabet.
  auto flipped = [&](std::size_t at) {
    std::string text = real;
    text[at] = text[at] == 'o' ? 'k' : 'o';
    return text;
  };
  const struct Row {
    const char* name;
    std::optional<std::string> dataFile;  // content of data/data.dat; none = no file
    const char* says;
  } rows[] = {
      {"missing", std::nullopt, "is missing"},
      {"not-encoded", std::string("this is not the game's data"), "could not be decoded or parsed"},
      {"empty", std::string(), "could not be decoded or parsed"},
      {"truncated", real.substr(0, real.size() / 3), "could not be decoded or parsed"},
      {"flipped-early", flipped(real.size() / 4), "could not be decoded or parsed"},
      {"flipped-middle", flipped(real.size() / 2), "could not be decoded or parsed"},
      {"flipped-late", flipped(real.size() - 40), "could not be decoded or parsed"},
      {"plain-json", CryptMgr::getInstance()->decode(real), "could not be decoded or parsed"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const fs::path resources = dir / row.name;
    fs::create_directories(resources / "data");
    if (row.dataFile) std::ofstream(resources / "data" / "data.dat", std::ios::binary) << *row.dataFile;
    const GameRun run = runGame(resources, dir / "settings.json", "");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("\"data/data.dat\" " + std::string(row.says)), std::string::npos) << run.output;
  }
  // The real data alone is enough: every other missing file is only logged.
  const fs::path bare = dir / "data-only";
  fs::create_directories(bare / "data");
  fs::copy_file(fs::path(WF_TEST_RES_DIR) / "data" / "data.dat", bare / "data" / "data.dat");
  const GameRun run = runGame(bare, dir / "settings.json", "--start demo");
  EXPECT_EQ(run.status, 0) << run.output;
  // The battle's armatures wait for a battle: the first screen asks for none.
  EXPECT_EQ(run.output.find("armature/moxing/mache.ExportJson"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("vorn0.plist"), std::string::npos);
  fs::remove_all(dir);
}

}  // namespace

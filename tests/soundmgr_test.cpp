// Sound manager: music hand-over and fades on the director's scheduler,
// looping and delayed effects, persisted volumes, purge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "common/SoundMgr.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/scheduler/Scheduler.h"

namespace fs = std::filesystem;
using engine::AudioEngine;
using engine::UserDefault;

namespace {

// Runs the sound manager against a silent audio backend that records its calls as text lines, with
// settings and sound files in a temporary directory. A test calls the manager, moves time by
// ticking the director's scheduler by hand, then compares the backend's record, volumes and live
// loops with what it expects. Log lines are captured too, because rejected values and misuse show
// up there. The manager, audio engine, settings and resource root are process-wide, so set-up must
// precede the first use of the manager and tear-down must undo it in order.
class SoundMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so the template must be a writable array and not
    // a string literal.
    char tmpl[] = "/tmp/wf-soundmgr-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    for (const char* name : {"a.wav", "b.wav", "c.wav", "x.wav", "y.wav", "z.wav"}) create(name);
    savedRoot_ = engine::FileUtils::getInstance()->getResourceRoot();
    engine::FileUtils::getInstance()->setResourceRoot(root_.string());
    settingsPath_ = (root_ / "settings.json").string();
    // The manager reads its stored volumes when it is created, so the settings path must be in
    // place before a test first calls mgr().
    UserDefault::getInstance()->setFilePath(settingsPath_);
    null_ = AudioEngine::init(AudioEngine::Backend::Null)->getNullBackend();
    engine::log::setSink([this](engine::LogLevel, const std::string& tag, const std::string& text) {
      log_.push_back(tag + ": " + text);
    });
  }
  void TearDown() override {
    // A purge without an instance logs an assertion, hence the flag. It comes before the engine is
    // ended because purging still sends a music stop to it.
    if (created_) SoundMgr::purge();
    // The sink captures this fixture, so it must be gone before the fixture is destroyed.
    engine::log::setSink({});
    AudioEngine::end();
    UserDefault::destroyInstance();
    engine::FileUtils::getInstance()->setResourceRoot(savedRoot_);
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // Existence is what counts here: the silent backend starts a sound whose file is present and
  // refuses one whose file is missing.
  void create(const std::string& name) { std::ofstream(root_ / name) << "not decoded by the silent backend"; }

  // Tests reach the manager through here so that tear-down knows there is an instance to purge. A
  // test that purges by itself and creates no new one resets created_.
  SoundMgr* mgr() {
    created_ = true;
    return SoundMgr::getInstance();
  }

  // Frames of 0.01 s, so both timers fire as in a running game.
  static void advance(float seconds) {
    engine::Scheduler& scheduler = engine::Director::getInstance()->getScheduler();
    // Rounded, not truncated: 0.49 / 0.01 in floats may land just under 49 and would lose a frame.
    const int frames = static_cast<int>(std::lround(seconds / SoundMgr::kDelayInterval));
    for (int i = 0; i < frames; ++i) scheduler.update(SoundMgr::kDelayInterval);
  }

  float musicVolume() const { return null_->musicVolume(); }

  // Matches whole record lines, unlike logged(), which looks for a fragment because the messages
  // also carry a tag and a varying line number.
  int count(const std::string& line) const {
    return static_cast<int>(std::count(null_->record().begin(), null_->record().end(), line));
  }
  bool logged(const std::string& line) const {
    return std::any_of(log_.begin(), log_.end(), [&](const std::string& l) { return l.find(line) != std::string::npos; });
  }

  fs::path root_;
  std::string savedRoot_;
  std::string settingsPath_;
  // Belongs to the audio engine; not valid after AudioEngine::end().
  engine::NullAudioBackend* null_ = nullptr;
  std::vector<std::string> log_;
  bool created_ = false;
};

TEST_F(SoundMgrTest, RequestsForTheCurrentMusicAreIgnored) {
  mgr()->playBgMusice("a.wav", true);
  mgr()->playBgMusice("a.wav", true);
  mgr()->playBgMusice_FadeInOut("a.wav", true);
  mgr()->playBgMusice("", true);
  EXPECT_EQ(count("music play a.wav loop=1"), 1);
  EXPECT_EQ(null_->currentMusic(), "a.wav");
  EXPECT_EQ(mgr()->getCurrentMusic(), "a.wav");
  EXPECT_EQ(musicVolume(), 1.0f) << "the ignored fade must not silence the music";

  // After a stop the same name is new music again.
  mgr()->stopBgMusice();
  EXPECT_EQ(mgr()->getCurrentMusic(), "");
  EXPECT_EQ(null_->currentMusic(), "");
  mgr()->playBgMusice("a.wav", false);
  EXPECT_EQ(count("music play a.wav loop=0"), 1);
}

// Ten ticks of half a second, each adding a tenth of the stored volume: with 0.8 stored, tick 3 at
// 1.5 s brings 0.24.
TEST_F(SoundMgrTest, FadeInClimbsFromZeroToTheMusicVolumeInHalfSecondSteps) {
  UserDefault::getInstance()->setFloatForKey(SoundMgr::kMusicVolumeKey, 0.8f);
  mgr()->playBgMusice("a.wav", true);
  mgr()->playBgMusice_FadeInOut("c.wav", false);
  EXPECT_EQ(null_->currentMusic(), "c.wav");
  EXPECT_FALSE(null_->isMusicLooping());
  EXPECT_EQ(musicVolume(), 0.0f);
  for (int step = 1; step <= 10; ++step) {
    // 49 frames leave the volume on the previous step and the 50th completes the half second,
    // which pins the tick to the exact frame.
    advance(0.49f);
    EXPECT_NEAR(musicVolume(), 0.08f * static_cast<float>(step - 1), 1e-4f) << "before tick " << step;
    advance(0.01f);
    EXPECT_NEAR(musicVolume(), 0.08f * static_cast<float>(step), 1e-4f) << "after tick " << step;
  }
  // Past the tenth tick the climb must have ended, not run on above 0.8.
  advance(3.0f);
  EXPECT_NEAR(musicVolume(), 0.8f, 1e-4f);
}

TEST_F(SoundMgrTest, PlayDuringAFadeInKeepsTheVolumeReached) {
  mgr()->playBgMusice_FadeInOut("a.wav", true);
  // Four ticks at the default volume of 1.0 give 0.4.
  advance(2.0f);
  EXPECT_NEAR(musicVolume(), 0.4f, 1e-4f);
  mgr()->playBgMusice("b.wav", true);
  EXPECT_EQ(null_->currentMusic(), "b.wav");
  // Longer than the remaining climb, so a fade still running would have reached 1.0 by now.
  advance(6.0f);
  EXPECT_NEAR(musicVolume(), 0.4f, 1e-4f);

  // The fade never ended, so a stop starts no ramp.
  mgr()->stopBgMusice();
  mgr()->playBgMusice("c.wav", true);
  advance(4.0f);
  EXPECT_NEAR(musicVolume(), 0.4f, 1e-4f);
}

// A stop arms a 3 s ramp when a fade-in has run to its end. The ramp belongs to the manager and
// not to a piece of music, so it lowers b.wav, which starts after the stop: 0.5, 0.4, 0.3, 0.2,
// 0.1, then back to 0.6 instead of 0.
TEST_F(SoundMgrTest, StopAfterAFinishedFadeInRampsDownThenJumpsBack) {
  UserDefault::getInstance()->setFloatForKey(SoundMgr::kMusicVolumeKey, 0.6f);
  mgr()->playBgMusice_FadeInOut("a.wav", true);
  advance(5.0f);
  ASSERT_NEAR(musicVolume(), 0.6f, 1e-4f);

  mgr()->stopBgMusice();
  mgr()->stopBgMusice();  // a second stop must not restart the ramp
  mgr()->playBgMusice("b.wav", true);
  EXPECT_NEAR(musicVolume(), 0.6f, 1e-4f) << "the ramp moves on the timer only";
  for (const float left : {2.5f, 2.0f, 1.5f, 1.0f, 0.5f}) {
    advance(0.5f);
    EXPECT_NEAR(musicVolume(), left / 3.0f * 0.6f, 1e-4f) << left << " s left";
  }
  advance(0.5f);
  EXPECT_NEAR(musicVolume(), 0.6f, 1e-4f) << "the ramp must end at full volume, not stay at 0";
  EXPECT_EQ(null_->currentMusic(), "b.wav");
  advance(3.0f);
  EXPECT_NEAR(musicVolume(), 0.6f, 1e-4f);

  // A stop with no fade before it leaves the volume alone.
  mgr()->stopBgMusice();
  mgr()->playBgMusice("c.wav", true);
  advance(1.0f);
  EXPECT_NEAR(musicVolume(), 0.6f, 1e-4f);
}

TEST_F(SoundMgrTest, LoopingEffectsPlayOncePerNameUntilStopped) {
  mgr()->playEffect("x.wav", true);
  mgr()->playEffect("x.wav", true);
  EXPECT_EQ(null_->liveEffectCount(), 1u);
  mgr()->stopEffect("x.wav");
  EXPECT_EQ(null_->liveEffectCount(), 0u);
  mgr()->playEffect("x.wav", true);
  EXPECT_EQ(null_->liveEffectCount(), 1u);
  // The backend numbers effects as they start. The ignored second request used no id, so the
  // restarted loop is 2 and the two one-shots below are 3 and 4.
  EXPECT_EQ(count("effect play x.wav loop=1 id=1"), 1);
  EXPECT_EQ(count("effect play x.wav loop=1 id=2"), 1);

  // One-shots are not tracked, so stopping them by name does nothing.
  mgr()->playEffect("y.wav", false);
  mgr()->playEffect("y.wav", false);
  mgr()->stopEffect("y.wav");
  mgr()->stopEffect("never.wav");
  EXPECT_EQ(count("effect stop 3"), 0);
  EXPECT_EQ(count("effect stop 4"), 0);
  // The survivor is the x.wav loop; the one-shots are not part of this count.
  EXPECT_EQ(null_->liveEffectCount(), 1u);
}

// A name may be remembered as looping only once the backend has really started it, otherwise the
// retry would be dropped as a duplicate.
TEST_F(SoundMgrTest, ALoopThatDidNotStartDoesNotBlockTheNextRequest) {
  mgr()->playEffect("late.wav", true);
  EXPECT_EQ(null_->liveEffectCount(), 0u);
  create("late.wav");
  mgr()->playEffect("late.wav", true);
  EXPECT_EQ(null_->liveEffectCount(), 1u);
  mgr()->stopEffect("late.wav");
  EXPECT_EQ(null_->liveEffectCount(), 0u);
}

TEST_F(SoundMgrTest, DelayedEffectsPlayOnTheFirstTickPastTheirDelay) {
  struct Case {
    float delay;
    int ticks;  // 0.01-s ticks until it plays
  };
  // Zero and negative delays still wait for the next tick and never play inside the call. 0.015 is
  // not reached at 0.01 but is at 0.02, so tick 2; 0.095 plays at 0.10, tick 10. The fractions
  // fall between ticks, so float rounding cannot move them.
  for (const Case c : {Case{0.0f, 1}, Case{-1.0f, 1}, Case{0.015f, 2}, Case{0.095f, 10}}) {
    null_->clearRecord();
    mgr()->playEffect("x.wav", c.delay, false);
    advance(0.01f * static_cast<float>(c.ticks - 1));
    EXPECT_TRUE(null_->record().empty()) << "delay " << c.delay << " played early";
    advance(0.01f);
    ASSERT_EQ(null_->record().size(), 1u) << "delay " << c.delay;
    // A prefix match, since the id at the end of the line grows from case to case.
    EXPECT_EQ(null_->record()[0].rfind("effect play x.wav loop=0", 0), 0u);
  }

  // Due together: request order; a delayed loop is tracked like a direct one.
  null_->clearRecord();
  // Requested first but due on the second tick, so it must not hold back the two that are due on
  // the first.
  mgr()->playEffect("y.wav", 0.015f, true);
  mgr()->playEffect("x.wav", 0.0f, false);
  mgr()->playEffect("z.wav", 0.0f, false);
  advance(0.01f);
  ASSERT_EQ(null_->record().size(), 2u);
  EXPECT_EQ(null_->record()[0].rfind("effect play x.wav", 0), 0u);
  EXPECT_EQ(null_->record()[1].rfind("effect play z.wav", 0), 0u);
  advance(0.01f);
  ASSERT_EQ(null_->record().size(), 3u);
  EXPECT_EQ(null_->record()[2].rfind("effect play y.wav loop=1", 0), 0u);
  mgr()->stopEffect("y.wav");
  EXPECT_EQ(null_->liveEffectCount(), 0u);
}

TEST_F(SoundMgrTest, VolumesAreRangeCheckedAppliedAndPersisted) {
  // Member pointers let the music and effects volumes go through the same checks.
  struct Setter {
    void (SoundMgr::*set)(float);
    float (SoundMgr::*get)() const;
    const char* key;
    const char* assertion;
    const char* function;
    float (engine::NullAudioBackend::*engineVolume)() const;
  };
  const Setter setters[] = {
      {&SoundMgr::setBackgroundMusicVolume, &SoundMgr::getBackgroundMusicVolume, SoundMgr::kMusicVolumeKey,
       "Assert failed: invalid bg volume", "SoundMgr function:setBackgroundMusicVolume line:",
       &engine::NullAudioBackend::musicVolume},
      {&SoundMgr::setEffectsVolume, &SoundMgr::getEffectsVolume, SoundMgr::kEffectsVolumeKey,
       "Assert failed: invalid tEffects volume", "SoundMgr function:setEffectsVolume line:",
       &engine::NullAudioBackend::effectsVolume},
  };
  for (const Setter& s : setters) {
    SoundMgr* m = mgr();
    // NaN compares false with everything, so a test for "below 0 or above 1" alone would let it
    // through.
    for (const float bad : {1.5f, -0.1f, std::numeric_limits<float>::quiet_NaN()}) {
      log_.clear();
      (m->*s.set)(bad);
      EXPECT_TRUE(logged(s.assertion)) << s.key << " " << bad;
      EXPECT_TRUE(logged(s.function)) << s.key << " " << bad;
      // A rejected value must leave the manager, the engine and the settings untouched; 1.0 is the
      // default with nothing stored.
      EXPECT_EQ((m->*s.get)(), 1.0f);
      EXPECT_EQ((null_->*s.engineVolume)(), 1.0f);
      EXPECT_FALSE(UserDefault::getInstance()->hasKey(s.key));
    }

    log_.clear();
    (m->*s.set)(0.25f);
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ((m->*s.get)(), 0.25f);
    EXPECT_EQ((null_->*s.engineVolume)(), 0.25f);
    // On disk, not only in memory.
    UserDefault onDisk(settingsPath_);
    EXPECT_EQ(onDisk.getFloatForKey(s.key, -1.0f), 0.25f) << s.key;

    // The edges are valid; an unchanged value does not reach the engine.
    (m->*s.set)(0.0f);
    (m->*s.set)(1.0f);
    // Cleared after the first 1.0, so that only the repeated call could leave a line.
    null_->clearRecord();
    (m->*s.set)(1.0f);
    EXPECT_TRUE(null_->record().empty());

    // A new manager starts from what was stored.
    (m->*s.set)(0.75f);
    // From here m points to a destroyed manager; the next use must go through mgr(), which creates
    // a new one.
    SoundMgr::purge();
    EXPECT_EQ((mgr()->*s.get)(), 0.75f);
  }
}

TEST_F(SoundMgrTest, CreationReadsTheStoredVolumesWithoutApplyingThem) {
  struct Case {
    float stored;  // NaN: nothing stored
    float expected;
    bool warns;
  };
  const float none = std::numeric_limits<float>::quiet_NaN();
  // Stored values out of range fall back to the default 1.0 and are not clamped: -2 gives 1, not
  // 0. A stored 0 is valid and must not be taken for a missing one.
  for (const Case c : {Case{none, 1.0f, false}, Case{0.3f, 0.3f, false}, Case{0.0f, 0.0f, false},
                       Case{4.0f, 1.0f, true}, Case{-2.0f, 1.0f, true}}) {
    UserDefault* settings = UserDefault::getInstance();
    // The settings outlive each manager, so the previous case's value has to be removed for
    // "nothing stored" to hold.
    settings->deleteValueForKey(SoundMgr::kMusicVolumeKey);
    settings->setFloatForKey(SoundMgr::kEffectsVolumeKey, 0.7f);
    if (!std::isnan(c.stored)) settings->setFloatForKey(SoundMgr::kMusicVolumeKey, c.stored);
    log_.clear();
    null_->clearRecord();
    SoundMgr* m = mgr();
    EXPECT_EQ(m->getBackgroundMusicVolume(), c.expected) << c.stored;
    EXPECT_EQ(m->getEffectsVolume(), 0.7f);
    // The warning is recognised by the settings file's path, which it must contain.
    EXPECT_EQ(logged(settingsPath_), c.warns) << c.stored;
    EXPECT_TRUE(null_->record().empty()) << "creation must not push volumes to the engine";
    SoundMgr::purge();
    // No instance is left after the last case, and tear-down must not purge again.
    created_ = false;
  }
}

TEST_F(SoundMgrTest, PurgeStopsTimersAndMusicAndWithoutInstanceAsserts) {
  SoundMgr::purge();
  EXPECT_TRUE(logged("Assert failed: not init"));
  EXPECT_TRUE(logged("SoundMgr function:purge line:"));

  mgr()->playBgMusice_FadeInOut("a.wav", true);
  mgr()->playEffect("x.wav", 1.5f, false);
  // Stops with both timers pending: the fade has made two of its ten steps, to 0.2, and the effect
  // has 0.5 s to go.
  advance(1.0f);
  const float reached = musicVolume();
  null_->clearRecord();
  SoundMgr::purge();
  created_ = false;
  EXPECT_EQ(null_->currentMusic(), "");
  EXPECT_EQ(null_->record(), std::vector<std::string>{"music stop release=1"});
  // Long enough for four more fade steps and for the delayed effect, so a surviving timer would
  // show in the volume or the record.
  advance(2.0f);
  EXPECT_EQ(musicVolume(), reached) << "the fade timer outlived the manager";
  EXPECT_EQ(null_->record().size(), 1u) << "a delayed effect outlived the manager";

  // A fresh manager knows no music, so the same name plays again.
  mgr()->playBgMusice("a.wav", true);
  EXPECT_EQ(null_->currentMusic(), "a.wav");
}

}  // namespace

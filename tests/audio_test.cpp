// Audio engine: the silent backend's state machine and record, name and volume
// checks in the front, and the SDL_mixer path on the dummy driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "support/LogCapture.h"

namespace fs = std::filesystem;
using engine::AudioEngine;
using engine::NullAudioBackend;

namespace {

// 16-bit mono PCM WAV of a 440 Hz sine.
std::string sineWav(double seconds) {
  const std::uint32_t rate = 22050;
  const auto frames = static_cast<std::uint32_t>(seconds * rate);
  std::string out;
  // Bytes go out low end first by shifting, so the file is little-endian as WAV needs, whatever
  // the byte order of the host.
  auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i))); };
  auto u16 = [&](std::uint16_t v) { for (int i = 0; i < 2; ++i) out.push_back(static_cast<char>(v >> (8 * i))); };
  out += "RIFF";
  // The RIFF size counts all that follows this field: 4 bytes of "WAVE", 24 of the format chunk, 8
  // of the data chunk's header, then two bytes per frame. A 0.1 s tone has 2205 frames, so 4410
  // data bytes and a size of 4446.
  u32(36 + frames * 2);
  out += "WAVEfmt ";
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(rate);
  // Bytes per second, which must agree with the two-byte frame size and the 16 bits per sample
  // written next.
  u32(rate * 2);
  u16(2);
  u16(16);
  out += "data";
  u32(frames * 2);
  // Each sample is cast to a signed 16-bit value first, because turning a negative double straight
  // into an unsigned type is undefined; the second cast only keeps the bit pattern. A peak of 8000
  // stays well inside the 32767 limit.
  for (std::uint32_t i = 0; i < frames; ++i)
    u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(2 * std::numbers::pi * 440 * i / rate))));
  return out;
}

// A private resource root holding the files the tests play.
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The resource root belongs to a shared instance, so the old value is read before it is
    // changed and TearDown can put it back for other tests.
    savedRoot_ = engine::FileUtils::getInstance()->getResourceRoot();
    char tmpl[] = "/tmp/wf-audio-XXXXXX";
    // mkdtemp fills in the X characters in place, which is why the template is a writable array
    // and not a pointer to a literal.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    fs::create_directories(root_ / "bgm");
    fs::create_directories(root_ / "sound");
    const std::string tone = sineWav(0.1);
    for (const char* name : {"bgm/title.wav", "bgm/battle.wav", "sound/click.wav", "sound/fire.wav"})
      write(name, tone);
    write("sound/long.wav", sineWav(5.0));  // outlives the test: one-shots that must still sound
    // Both broken files exist and can be read, so what fails is the decoding and not the lookup.
    // Only the SDL_mixer test plays them.
    write("sound/broken.wav", "this is not audio at all");
    write("bgm/broken.ogg", "OggS but nothing after it");
    engine::FileUtils::getInstance()->setResourceRoot(root_.string());
  }
  void TearDown() override {
    // Ends the default engine that some tests start through init, before its files are deleted.
    // The fixture's own audio_ is a separate object and goes with the fixture.
    AudioEngine::end();
    engine::FileUtils::getInstance()->setResourceRoot(savedRoot_);
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing out of the teardown.
    fs::remove_all(root_, ec);
  }
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(root_ / name, std::ios::binary) << bytes;
  }

  AudioEngine audio_{std::make_unique<NullAudioBackend>(), AudioEngine::Backend::Null};
  // Members are initialised in the order they are declared, so audio_ must stay above this
  // reference, which points into the backend that audio_ owns.
  NullAudioBackend& null_ = *audio_.getNullBackend();
  fs::path root_;
  std::string savedRoot_;
};

TEST_F(AudioTest, MusicReplacePauseAndStopWithRelease) {
  audio_.playBackgroundMusic("bgm/title.wav", true);
  EXPECT_TRUE(audio_.isBackgroundMusicPlaying());
  // No stop comes first: a second play replaces the current music by itself, and the record below
  // shows no stop between the two.
  audio_.playBackgroundMusic("bgm/battle.wav", false);
  EXPECT_EQ(null_.currentMusic(), "bgm/battle.wav");
  EXPECT_FALSE(null_.isMusicLooping());

  audio_.pauseBackgroundMusic();
  EXPECT_FALSE(audio_.isBackgroundMusicPlaying());
  audio_.resumeBackgroundMusic();
  EXPECT_TRUE(audio_.isBackgroundMusicPlaying());

  // Replaced music keeps its data until a stop releases it; a stop releases only the current one.
  EXPECT_TRUE(null_.isMusicLoaded("bgm/title.wav"));
  audio_.stopBackgroundMusic(true);
  EXPECT_FALSE(audio_.isBackgroundMusicPlaying());
  EXPECT_EQ(null_.currentMusic(), "");
  EXPECT_FALSE(null_.isMusicLoaded("bgm/battle.wav"));
  EXPECT_TRUE(null_.isMusicLoaded("bgm/title.wav"));

  // Pausing nothing leaves nothing to resume.
  audio_.pauseBackgroundMusic();
  audio_.resumeBackgroundMusic();
  EXPECT_FALSE(audio_.isBackgroundMusicPlaying());

  // The record lists requests, not effects: the last pause and resume appear although no music was
  // there to act on. Queries such as isBackgroundMusicPlaying leave no entry.
  const std::vector<std::string> expected = {
      "music play bgm/title.wav loop=1", "music play bgm/battle.wav loop=0",
      "music pause",                     "music resume",
      "music stop release=1",            "music pause",
      "music resume"};
  EXPECT_EQ(null_.record(), expected);
}

TEST_F(AudioTest, VolumesAreClampedAndNaNRefused) {
  struct Case {
    float in;
    float kept;
    const char* recorded;  // nullptr: refused, nothing reaches the backend
  };
  // Finite values and infinity are clamped to the range 0 to 1, so 1.5 becomes 1 and -0.25 becomes
  // 0. NaN changes nothing, so the 1.0 kept in its row is the volume a new engine starts with.
  const Case cases[] = {
      {0.5f, 0.5f, "0.5"}, {1.5f, 1.0f, "1"}, {-0.25f, 0.0f, "0"},
      {std::numeric_limits<float>::infinity(), 1.0f, "1"},
      {std::numeric_limits<float>::quiet_NaN(), 1.0f, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    // A new engine for each case gives an empty record and untouched volumes, so no case can pass
    // on what an earlier one left behind.
    AudioEngine audio(std::make_unique<NullAudioBackend>(), AudioEngine::Backend::Null);
    LogCapture log;
    audio.setBackgroundMusicVolume(c.in);
    audio.setEffectsVolume(c.in);
    EXPECT_EQ(audio.getBackgroundMusicVolume(), c.kept);
    EXPECT_EQ(audio.getEffectsVolume(), c.kept);
    EXPECT_EQ(audio.getNullBackend()->musicVolume(), c.kept);
    EXPECT_EQ(audio.getNullBackend()->effectsVolume(), c.kept);
    if (c.recorded) {
      const std::vector<std::string> expected = {std::string("music volume ") + c.recorded,
                                                 std::string("effect volume ") + c.recorded};
      EXPECT_EQ(audio.getNullBackend()->record(), expected);
      EXPECT_TRUE(log.problems().empty());
    } else {
      EXPECT_TRUE(audio.getNullBackend()->record().empty());
      // One problem from each of the two setters.
      EXPECT_EQ(log.problems().size(), 2u);
    }
  }
}

TEST_F(AudioTest, EffectIdsLoopsPauseAndStop) {
  // Ids count up from 1 in a new engine and 0 means that nothing was played, so the three calls
  // here give 1, 2 and 3.
  const unsigned once = audio_.playEffect("sound/click.wav");
  const unsigned loopA = audio_.playEffect("sound/fire.wav", true);
  const unsigned loopB = audio_.playEffect("sound/click.wav", true);
  EXPECT_NE(once, 0u);
  EXPECT_GT(loopA, once);
  EXPECT_GT(loopB, loopA);
  // A one-shot ends at once here; looping voices stay until stopped.
  EXPECT_FALSE(null_.isEffectPlaying(once));
  EXPECT_TRUE(null_.isEffectPlaying(loopA));
  EXPECT_TRUE(null_.isEffectPlaying(loopB));

  audio_.pauseAllEffects();
  EXPECT_TRUE(null_.isEffectPaused(loopA));
  audio_.resumeAllEffects();
  EXPECT_FALSE(null_.isEffectPaused(loopA));

  audio_.stopEffect(once);  // finished: ignored
  audio_.stopEffect(0);
  audio_.stopEffect(loopA);
  EXPECT_FALSE(null_.isEffectPlaying(loopA));
  EXPECT_TRUE(null_.isEffectPlaying(loopB));

  // Unloading an effect silences its voices before its data goes.
  EXPECT_TRUE(null_.isEffectLoaded("sound/click.wav"));
  // loopB plays this file, so it is the voice that must fall silent; loopA was stopped above.
  audio_.unloadEffect("sound/click.wav");
  EXPECT_FALSE(null_.isEffectLoaded("sound/click.wav"));
  EXPECT_FALSE(null_.isEffectPlaying(loopB));

  const unsigned loopC = audio_.playEffect("sound/fire.wav", true);
  audio_.stopAllEffects();
  EXPECT_FALSE(null_.isEffectPlaying(loopC));
  EXPECT_EQ(null_.liveEffectCount(), 0u);

  // Stops for a finished id and for 0 are recorded even though they change nothing. The unload
  // adds a single entry with none for the voice it silences, and the next play gets id 4, as ids
  // are not used again.
  const std::vector<std::string> expected = {
      "effect play sound/click.wav loop=0 id=1", "effect play sound/fire.wav loop=1 id=2",
      "effect play sound/click.wav loop=1 id=3", "effect pause all",
      "effect resume all",                       "effect stop 1",
      "effect stop 0",                           "effect stop 2",
      "effect unload sound/click.wav",           "effect play sound/fire.wav loop=1 id=4",
      "effect stop all"};
  EXPECT_EQ(null_.record(), expected);
}

TEST_F(AudioTest, VoicesFullOfLoopsRefuseMore) {
  for (int i = 0; i < engine::kAudioEffectVoices; ++i)
    ASSERT_NE(audio_.playEffect("sound/fire.wav", true), 0u);
  // Capturing starts only after the voices are full, so the two problems counted below come from
  // the two refused plays, one looping and one not.
  LogCapture log;
  EXPECT_EQ(audio_.playEffect("sound/click.wav", true), 0u);
  EXPECT_EQ(audio_.playEffect("sound/click.wav", false), 0u);
  EXPECT_EQ(log.problems().size(), 2u);
  // Ids started at 1, so 5 is one of the loops begun above; stopping it frees the one voice the
  // next play needs.
  audio_.stopEffect(5);
  EXPECT_NE(audio_.playEffect("sound/click.wav", true), 0u);
}

TEST_F(AudioTest, MissingOrRefusedFilesLogOnceAndPlayNothing) {
  // Something must be playing beforehand, or the check that the old music has stopped would prove
  // nothing on the first pass.
  audio_.playBackgroundMusic("bgm/title.wav", true);
  for (const char* name : {"bgm/nope.ogg", "../outside.wav", ""}) {
    SCOPED_TRACE(name);
    LogCapture log;
    audio_.playBackgroundMusic(name, true);
    EXPECT_EQ(audio_.playEffect(name, true), 0u);
    audio_.preloadEffect(name);
    audio_.preloadBackgroundMusic(name);
    audio_.unloadEffect(name);  // nothing was loaded: silent
    // One problem each from the two plays and the two preloads; the unload adds none.
    ASSERT_EQ(log.problems().size(), 4u);
    for (const auto& line : log.problems()) EXPECT_NE(line.find('"' + std::string(name) + '"'), std::string::npos) << line;
    // The old music does not go on in place of the one asked for.
    EXPECT_FALSE(audio_.isBackgroundMusicPlaying());
    EXPECT_EQ(null_.liveEffectCount(), 0u);
  }
}

TEST_F(AudioTest, JsonDumpCarriesStateAndRecord) {
  audio_.setBackgroundMusicVolume(0.5f);
  audio_.playBackgroundMusic("bgm/title.wav", true);
  const unsigned id = audio_.playEffect("sound/fire.wav", true);
  audio_.preloadEffect("sound/click.wav");
  const Json::Value j = audio_.toJson();
  EXPECT_EQ(j["backend"].asString(), "null");
  EXPECT_EQ(j["music"]["name"].asString(), "bgm/title.wav");
  EXPECT_TRUE(j["music"]["loop"].asBool());
  // 0.5 has an exact binary form, so it passes from float to double and into the JSON without
  // rounding.
  EXPECT_DOUBLE_EQ(j["musicVolume"].asDouble(), 0.5);
  ASSERT_EQ(j["effects"].size(), 1u);
  EXPECT_EQ(j["effects"][0]["id"].asUInt(), id);
  EXPECT_EQ(j["effects"][0]["name"].asString(), "sound/fire.wav");
  // Playing fire.wav loaded it and the preload loaded click.wav, yet only the first has a voice in
  // the effects list.
  EXPECT_EQ(j["loadedEffects"].size(), 2u);
  ASSERT_EQ(j["record"].size(), null_.record().size());
  for (Json::ArrayIndex i = 0; i < j["record"].size(); ++i) EXPECT_EQ(j["record"][i].asString(), null_.record()[i]);

  audio_.stopBackgroundMusic(true);
  EXPECT_TRUE(audio_.toJson()["music"].isNull());
}

TEST_F(AudioTest, DefaultEngineIsReplacedAndEndedCleanly) {
  AudioEngine* a = AudioEngine::init(AudioEngine::Backend::Null);
  ASSERT_NE(a->getNullBackend(), nullptr);
  a->playBackgroundMusic("bgm/title.wav", true);
  EXPECT_EQ(AudioEngine::getInstance(), a);
  // The engine behind a is gone after this call, so the lines below ask getInstance again and do
  // not use the old pointer.
  AudioEngine::end();
  // After end() a fresh silent engine starts with nothing playing.
  EXPECT_FALSE(AudioEngine::getInstance()->isBackgroundMusicPlaying());
  EXPECT_EQ(AudioEngine::getInstance()->getBackendKind(), AudioEngine::Backend::Null);
}

// Restores an environment variable when the test ends.
class EnvOverride {
 public:
  EnvOverride(const char* key, const char* value) : key_(key) {
    if (const char* old = std::getenv(key)) {
      // The old value is copied because setenv may overwrite or free the storage that getenv
      // points to.
      old_ = old;
      had_ = true;
    }
    setenv(key, value, 1);
  }
  // A variable that was not set before is removed, not left empty. Locals of a test body are
  // destroyed before TearDown, so the override is already undone when the default engine ends.
  ~EnvOverride() { had_ ? setenv(key_, old_.c_str(), 1) : unsetenv(key_); }

 private:
  const char* key_;
  std::string old_;
  bool had_ = false;
};

TEST_F(AudioTest, UnopenableDeviceFallsBackToSilence) {
  EnvOverride env("SDL_AUDIODRIVER", "no-such-driver");
  LogCapture log;
  // The variable must be set before this call, since the driver is chosen when the device opens. A
  // failed open still gives a usable engine, with the silent backend in place.
  AudioEngine* a = AudioEngine::init(AudioEngine::Backend::SdlMixer);
  EXPECT_EQ(a->getBackendKind(), AudioEngine::Backend::Null);
  EXPECT_FALSE(log.problems().empty());
  EXPECT_NE(a->playEffect("sound/click.wav"), 0u);
}

// A window's engine stays silent until its first frame is shown; the device
// then takes over the music (where it was paused) and both volumes.
TEST_F(AudioTest, DeviceOpenedLaterCarriesMusicAndVolumesOver) {
  EnvOverride env("SDL_AUDIODRIVER", "dummy");
  AudioEngine* a = AudioEngine::initOpeningLater();
  EXPECT_EQ(a->getBackendKind(), AudioEngine::Backend::Null);
  EXPECT_TRUE(a->isDevicePending());
  a->playBackgroundMusic("bgm/title.wav", true);
  a->pauseBackgroundMusic();
  a->setBackgroundMusicVolume(0.25f);
  a->setEffectsVolume(0.5f);
  a->openPendingDevice();
  EXPECT_FALSE(a->isDevicePending());
  // Checked after the pending flag, which must be cleared whether or not the device could open.
  if (a->getBackendKind() != AudioEngine::Backend::SdlMixer) GTEST_SKIP() << "dummy audio driver cannot open";
  const Json::Value state = a->toJson();
  EXPECT_EQ(state["musicVolume"].asFloat(), 0.25f);
  EXPECT_EQ(state["effectsVolume"].asFloat(), 0.5f);
  EXPECT_FALSE(a->isBackgroundMusicPlaying()) << "paused before the device opened, paused after";
  a->resumeBackgroundMusic();
  EXPECT_TRUE(a->isBackgroundMusicPlaying());
  EXPECT_EQ(a->toJson()["music"]["name"].asString(), "bgm/title.wav");
  a->openPendingDevice();  // once only
  EXPECT_EQ(a->getBackendKind(), AudioEngine::Backend::SdlMixer);
}

TEST_F(AudioTest, SdlMixerPlaysOnTheDummyDriver) {
  EnvOverride env("SDL_AUDIODRIVER", "dummy");
  AudioEngine* a = AudioEngine::init(AudioEngine::Backend::SdlMixer);
  if (a->getBackendKind() != AudioEngine::Backend::SdlMixer) GTEST_SKIP() << "dummy audio driver cannot open";
  EXPECT_EQ(a->getNullBackend(), nullptr);

  a->playBackgroundMusic("bgm/title.wav", true);
  EXPECT_TRUE(a->isBackgroundMusicPlaying());
  a->pauseBackgroundMusic();
  EXPECT_FALSE(a->isBackgroundMusicPlaying());
  a->resumeBackgroundMusic();
  EXPECT_TRUE(a->isBackgroundMusicPlaying());
  a->setBackgroundMusicVolume(0.25f);
  EXPECT_EQ(a->toJson()["music"]["name"].asString(), "bgm/title.wav");
  a->stopBackgroundMusic(true);
  EXPECT_FALSE(a->isBackgroundMusicPlaying());
  EXPECT_EQ(a->toJson()["loadedMusic"].size(), 0u);

  {
    LogCapture log;
    a->playBackgroundMusic("bgm/broken.ogg", true);
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
    EXPECT_EQ(a->playEffect("sound/broken.wav"), 0u);
    // Both files fail in decoding and log one problem each, in the order of the calls.
    ASSERT_EQ(log.problems().size(), 2u);
    EXPECT_NE(log.problems()[0].find("\"bgm/broken.ogg\""), std::string::npos) << log.problems()[0];
    EXPECT_NE(log.problems()[1].find("\"sound/broken.wav\""), std::string::npos) << log.problems()[1];
  }

  // All voices looping: nothing can be stolen; stopping one frees its channel.
  std::vector<unsigned> loops;
  for (int i = 0; i < engine::kAudioEffectVoices; ++i) loops.push_back(a->playEffect("sound/fire.wav", true));
  for (unsigned id : loops) ASSERT_NE(id, 0u);
  EXPECT_EQ(a->toJson()["effects"].size(), static_cast<Json::ArrayIndex>(engine::kAudioEffectVoices));
  {
    LogCapture log;
    EXPECT_EQ(a->playEffect("sound/click.wav"), 0u);
    EXPECT_EQ(log.problems().size(), 1u);
  }
  a->stopEffect(loops[3]);
  // The five-second file keeps this one-shot sounding until the next play has to take its voice; a
  // 0.1 s click could end by itself first and hide the stealing.
  const unsigned first = a->playEffect("sound/long.wav");
  ASSERT_NE(first, 0u);
  a->stopEffect(loops[3]);  // stale: must not touch the voice that took its channel
  // Reads the ids from a new JSON dump on each call, so every check sees the voices as they are at
  // that moment.
  auto live = [&] {
    std::vector<unsigned> ids;
    const Json::Value state = a->toJson();
    for (const auto& e : state["effects"]) ids.push_back(e["id"].asUInt());
    return ids;
  };
  auto has = [](const std::vector<unsigned>& ids, unsigned id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
  EXPECT_TRUE(has(live(), first));

  // Full again: the next one-shot takes the oldest one-shot's voice, never a looping one.
  const unsigned second = a->playEffect("sound/long.wav");
  ASSERT_NE(second, 0u);
  const auto now = live();
  EXPECT_FALSE(has(now, first));
  EXPECT_TRUE(has(now, second));
  EXPECT_EQ(now.size(), static_cast<size_t>(engine::kAudioEffectVoices));
  for (size_t i = 0; i < loops.size(); ++i) {
    // This loop was stopped by hand above, and its voice went to the one-shots.
    if (i == 3) continue;
    EXPECT_TRUE(has(now, loops[i])) << i;
  }

  a->pauseAllEffects();
  a->resumeAllEffects();
  a->unloadEffect("sound/fire.wav");
  // Unloading fire.wav ends all the remaining loops at once, which leaves only the one-shot from
  // the other file.
  EXPECT_EQ(live(), std::vector<unsigned>{second});
  a->stopAllEffects();
  EXPECT_TRUE(live().empty());
}

}  // namespace

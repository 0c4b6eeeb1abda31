// Every sound effect and music loop the design records name, as built into
// the resource root: a WAV the audio device loads, effects short and starting
// and ending in silence, music loops 15-60 s and weapon loops that repeat
// without a seam, and none of them clipped or silent.
#include <SDL.h>
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kFullScale = 32767;

bool isSoundName(const std::string& s) { return s.rfind("sound/", 0) == 0 || s.rfind("music/", 0) == 0; }
bool isMusic(const std::string& name) { return name.rfind("music/", 0) == 0; }
// Music and the effects the battle repeats while a weapon fires ("_loop"):
// both must run into their own start without a seam.
bool isLoop(const std::string& name) {
  const std::string suffix = "_loop.wav";
  return isMusic(name) || (name.size() > suffix.size() &&
                           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0);
}

void collectNames(const Json::Value& value, std::set<std::string>& names) {
  if (value.isString()) {
    if (isSoundName(value.asString())) names.insert(value.asString());
  } else if (value.isArray() || value.isObject()) {
    for (const Json::Value& child : value) collectNames(child, names);
  }
}

// Every "sound/..." and "music/..." string anywhere in content/data/*.json.
std::set<std::string> namedInRecords() {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(WF_SOURCE_DIR) / "content" / "data")) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    Json::Value root;
    std::string errors;
    if (!Json::parseFromStream(Json::CharReaderBuilder(), in, &root, &errors)) {
      ADD_FAILURE() << entry.path() << ": " << errors;
      continue;
    }
    collectNames(root, names);
  }
  return names;
}

// A WAV as SDL decodes it for the mixer, reduced to 16-bit samples.
struct Decoded {
  bool ok = false;
  std::string error;
  int rate = 0;
  int channels = 0;
  std::vector<int16_t> samples;  // interleaved

  double seconds() const { return static_cast<double>(samples.size()) / (rate * channels); }
};

Decoded decode(const std::string& name) {
  Decoded out;
  SDL_AudioSpec spec;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV((fs::path(WF_TEST_RES_DIR) / name).c_str(), &spec, &buffer, &length)) {
    out.error = SDL_GetError();
    return out;
  }
  if (spec.format == AUDIO_S16LSB) {
    out.ok = true;
    out.rate = spec.freq;
    out.channels = spec.channels;
    out.samples.resize(length / 2);
    std::memcpy(out.samples.data(), buffer, out.samples.size() * 2);
  } else {
    out.error = "not 16-bit PCM";
  }
  SDL_FreeWAV(buffer);
  return out;
}

int peakOf(const std::vector<int16_t>& s) {
  int peak = 0;
  for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
  return peak;
}

double rms(const std::vector<int16_t>& s, size_t from, size_t count) {
  double sum = 0;
  for (size_t i = from; i < from + count; ++i) sum += double(s[i]) * s[i];
  return std::sqrt(sum / static_cast<double>(count));
}

// The loudest 50 ms: a short tick is quiet on average but must still be heard.
double loudestWindow(const std::vector<int16_t>& s, size_t window) {
  double best = 0;
  for (size_t i = 0; i + window <= s.size(); i += window / 2) best = std::max(best, rms(s, i, window));
  return best;
}

}  // namespace

TEST(SoundAssets, EveryNamedFileIsALoadableWavOfTheRightLength) {
  const std::set<std::string> names = namedInRecords();
  // Both kinds are named, so an empty scan cannot pass by checking nothing.
  ASSERT_TRUE(std::any_of(names.begin(), names.end(), isMusic));
  ASSERT_FALSE(std::all_of(names.begin(), names.end(), isMusic));
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const Decoded wav = decode(name);
    if (!wav.ok) {
      ADD_FAILURE() << wav.error;
      continue;
    }
    EXPECT_EQ(wav.rate, 44100);
    EXPECT_EQ(wav.channels, 1);
    if (isMusic(name)) {
      EXPECT_GE(wav.seconds(), 15.0);
      EXPECT_LE(wav.seconds(), 60.0);
    } else {
      EXPECT_GT(wav.seconds(), 0.03);
      EXPECT_LT(wav.seconds(), 4.0);
    }
  }
}

TEST(SoundAssets, NoneClippedNoneSilentEffectsStartAndEndQuiet) {
  const std::set<std::string> names = namedInRecords();
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const Decoded wav = decode(name);
    if (!wav.ok) {
      ADD_FAILURE() << wav.error;
      continue;
    }
    if (wav.samples.empty()) {
      ADD_FAILURE() << "no samples";
      continue;
    }
    // A sample on the rail is a clipped one: the mix must leave headroom.
    EXPECT_LT(peakOf(wav.samples), kFullScale);
    EXPECT_GT(peakOf(wav.samples), kFullScale / 5);
    EXPECT_GT(loudestWindow(wav.samples, std::min<size_t>(2205, wav.samples.size())), kFullScale * 0.03);
    if (!isLoop(name)) {
      // A one-shot that starts or stops mid-wave clicks when it plays.
      EXPECT_LE(std::abs(wav.samples.front()), kFullScale / 100);
      EXPECT_LE(std::abs(wav.samples.back()), kFullScale / 100);
    }
  }
}

TEST(SoundAssets, MusicLoopsRepeatWithoutASeam) {
  const std::set<std::string> names = namedInRecords();
  for (const std::string& name : names) {
    if (!isLoop(name)) continue;
    SCOPED_TRACE(name);
    const Decoded wav = decode(name);
    if (!wav.ok) {
      ADD_FAILURE() << wav.error;
      continue;
    }
    const std::vector<int16_t>& s = wav.samples;
    const size_t n = s.size();
    const size_t window = 2205;
    ASSERT_GT(n, 4 * window);
    // Played end to start, the wave must jump and bend no more sharply than
    // it does in the 50 ms either side: a cut note or a fade would show there.
    auto at = [&](size_t i) { return static_cast<int>(s[i % n]); };
    auto jump = [&](size_t i) { return std::abs(at(i + 1) - at(i)); };
    auto bend = [&](size_t i) { return std::abs(at(i + n - 1) - 2 * at(i) + at(i + 1)); };
    int localJump = 0;
    int localBend = 0;
    for (size_t i = n - window; i < n + window; ++i) {
      if (i == n - 1 || i == n) continue;  // the seam itself
      localJump = std::max(localJump, jump(i));
      localBend = std::max(localBend, bend(i));
    }
    EXPECT_LE(jump(n - 1), localJump);
    EXPECT_LE(bend(n - 1), localBend);
    EXPECT_LE(bend(n), localBend);
    // Sound right up to the seam: the loop neither fades out nor in, even
    // over its last and first 10 ms.
    const size_t edge = 441;
    EXPECT_GT(rms(s, 0, edge), 500);
    EXPECT_GT(rms(s, n - edge, edge), 500);
  }
}

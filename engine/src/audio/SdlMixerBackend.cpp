// SDL_mixer device: music stream, cached chunks, voice stealing.
#include "audio/SdlMixerBackend.h"

#include <SDL.h>

#include <cmath>

#include "audio/MixerLibrary.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

// Plays sound through SDL_mixer, whose functions are reached through the table that mixerLibrary()
// loads. open() must succeed before anything else here runs; it starts SDL audio, the decoders and
// the device, and the destructor undoes this in reverse. Decoded music and effects are cached by
// full path and owned by the two maps, so whatever reads them must be halted before an entry is
// erased. The voices_ array mirrors the mixer channels and links each one to the effect id handed
// to the caller.
constexpr int kFrequency = 44100;
constexpr int kChunkSize = 1024;  // frames per mix; ~23 ms of latency

// Rounds to the nearest mixer step, with MIX_MAX_VOLUME being 128: 0.7 gives 89.6 and so 90, where
// a plain cast would give 89.
int mixVolume(float v) { return static_cast<int>(std::lround(v * MIX_MAX_VOLUME)); }

// Only called once open() found the library.
const MixerLibrary& mix() { return *mixerLibrary(); }

}  // namespace

void SdlMixerBackend::MusicFree::operator()(Mix_Music* m) const { mix().FreeMusic(m); }

void SdlMixerBackend::ChunkFree::operator()(Mix_Chunk* c) const { mix().FreeChunk(c); }

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::open() {
  if (!mixerLibrary()) return nullptr;  // logged by the loader
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    WF_LOG_WARN("audio", "cannot start SDL audio: %s", SDL_GetError());
    return nullptr;
  }
  // Missing decoders are not fatal: WAV always works, other files then fail
  // one by one with their names logged.
  const int wanted = MIX_INIT_OGG;
  // Init returns a bit mask of the decoders that are ready, so only the wanted bits are compared.
  if ((mix().Init(wanted) & wanted) != wanted)
    WF_LOG_INFO("audio", "OGG decoding unavailable: %s", Mix_GetError());
  if (mix().OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, kChunkSize) != 0) {
    WF_LOG_WARN("audio", "cannot open the audio device: %s", Mix_GetError());
    // No object exists yet whose destructor could clean up, so the earlier steps are undone by
    // hand, last one first.
    mix().Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // One channel per entry of voices_, which lets a channel number serve directly as an index.
  mix().AllocateChannels(kAudioEffectVoices);
  mix().VolumeMusic(MIX_MAX_VOLUME);
  mix().Volume(-1, MIX_MAX_VOLUME);
  const char* driver = SDL_GetCurrentAudioDriver();
  WF_LOG_INFO("audio", "SDL_mixer open on driver \"%s\"", driver ? driver : "?");
  // The constructor is private, so std::make_unique cannot reach it.
  return std::unique_ptr<SdlMixerBackend>(new SdlMixerBackend());
}

SdlMixerBackend::~SdlMixerBackend() {
  // Silence first: the mixer thread must not read data being freed.
  mix().HaltChannel(-1);
  mix().HaltMusic();
  // Members are destroyed only after this body, when the mixer would already be closed, so the
  // caches are emptied by hand first.
  chunks_.clear();
  music_.clear();
  mix().CloseAudio();
  mix().Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Music* SdlMixerBackend::loadMusic(const std::string& name, const std::string& path) {
  // Two names that resolve to the same file share one entry, which keeps the name it was first
  // loaded under.
  const auto it = music_.find(path);
  if (it != music_.end()) return it->second.music.get();
  Mix_Music* m = mix().LoadMUS(path.c_str());
  if (!m) {
    WF_LOG_ERROR("audio", "cannot decode music \"%s\": %s", name.c_str(), Mix_GetError());
    return nullptr;
  }
  // The map owns the music from here on; the returned raw pointer is valid only until the entry is
  // erased.
  music_[path] = LoadedMusic{name, std::unique_ptr<Mix_Music, MusicFree>(m)};
  return m;
}

Mix_Chunk* SdlMixerBackend::loadChunk(const std::string& name, const std::string& path) {
  const auto it = chunks_.find(path);
  if (it != chunks_.end()) return it->second.chunk.get();
  Mix_Chunk* c = mix().LoadWAV(path.c_str());
  if (!c) {
    WF_LOG_ERROR("audio", "cannot decode effect \"%s\": %s", name.c_str(), Mix_GetError());
    return nullptr;
  }
  chunks_[path] = LoadedChunk{name, std::unique_ptr<Mix_Chunk, ChunkFree>(c)};
  return c;
}

bool SdlMixerBackend::playMusic(const std::string& name, const std::string& path, bool loop) {
  // The request replaces whatever played, even when the new file fails.
  mix().HaltMusic();
  musicPath_.clear();
  state_.clearMusic();
  Mix_Music* m = loadMusic(name, path);
  if (!m) return false;
  // For music, -1 repeats forever and 1 plays once.
  if (mix().PlayMusic(m, loop ? -1 : 1) != 0) {
    WF_LOG_ERROR("audio", "cannot play music \"%s\": %s", name.c_str(), Mix_GetError());
    return false;
  }
  mix().VolumeMusic(mixVolume(state_.musicVolume));
  // Set only after a successful start, so an earlier return leaves the state at "no music".
  musicPath_ = path;
  state_.startMusic(name, loop);
  return true;
}

void SdlMixerBackend::stopMusic(bool releaseData) {
  mix().HaltMusic();
  // Erasing frees the data, so it has to follow the halt and come before the path is cleared.
  if (releaseData && !musicPath_.empty()) music_.erase(musicPath_);
  musicPath_.clear();
  state_.clearMusic();
}

void SdlMixerBackend::pauseMusic() {
  if (musicPath_.empty() || !mix().PlayingMusic()) return;
  mix().PauseMusic();
  state_.musicPaused = true;
}

void SdlMixerBackend::resumeMusic() {
  if (!state_.musicPaused) return;
  mix().ResumeMusic();
  state_.musicPaused = false;
}

bool SdlMixerBackend::isMusicPlaying() const {
  // Music that ended by itself leaves musicPath_ set, so the mixer has to be asked as well.
  return !musicPath_.empty() && !state_.musicPaused && mix().PlayingMusic() != 0;
}

void SdlMixerBackend::setMusicVolume(float volume) {
  state_.musicVolume = volume;
  mix().VolumeMusic(mixVolume(volume));
}

bool SdlMixerBackend::preloadMusic(const std::string& name, const std::string& path) {
  return loadMusic(name, path) != nullptr;
}

bool SdlMixerBackend::isVoiceLive(int channel) const {
  // A one-shot effect that has ended leaves its id behind, so the id alone is not enough.
  // Playing() also counts paused channels, so a paused effect keeps its voice.
  return voices_[static_cast<size_t>(channel)].id != 0 && mix().Playing(channel) != 0;
}

int SdlMixerBackend::pickChannel(const std::string& name) const {
  int oldest = -1;
  for (int ch = 0; ch < kAudioEffectVoices; ++ch) {
    if (!isVoiceLive(ch)) return ch;
    const Voice& v = voices_[static_cast<size_t>(ch)];
    // Ids only grow, so the smallest id is the voice that started first.
    if (!v.loop && (oldest < 0 || v.id < voices_[static_cast<size_t>(oldest)].id)) oldest = ch;
  }
  if (oldest < 0)
    WF_LOG_WARN("audio", "all %d voices hold looping effects; \"%s\" not played", kAudioEffectVoices,
                name.c_str());
  return oldest;
}

unsigned SdlMixerBackend::playEffect(const std::string& name, const std::string& path, bool loop) {
  Mix_Chunk* chunk = loadChunk(name, path);
  if (!chunk) return 0;
  const int ch = pickChannel(name);
  if (ch < 0) return 0;
  Voice& voice = voices_[static_cast<size_t>(ch)];
  // The channel may still be sounding when its voice is being taken over.
  mix().HaltChannel(ch);
  // Emptied before the start, so a failed PlayChannel() leaves no old id that could still match.
  voice = Voice{};
  // The count here is of extra repeats, unlike for music: 0 plays once and -1 repeats forever.
  if (mix().PlayChannel(ch, chunk, loop ? -1 : 0) < 0) {
    WF_LOG_ERROR("audio", "cannot play effect \"%s\": %s", name.c_str(), Mix_GetError());
    return 0;
  }
  voice = Voice{state_.nextEffectId(), loop, name, path};
  return voice.id;
}

void SdlMixerBackend::stopEffect(unsigned id) {
  // Id 0 marks an empty slot, so without this test it would match the first unused voice.
  if (id == 0) return;
  for (int ch = 0; ch < kAudioEffectVoices; ++ch) {
    Voice& v = voices_[static_cast<size_t>(ch)];
    // Once a channel has been taken over its old id is gone, so stopping a stale handle leaves the
    // new effect alone.
    if (v.id != id) continue;
    mix().HaltChannel(ch);
    v = Voice{};
    return;
  }
}

void SdlMixerBackend::stopAllEffects() {
  mix().HaltChannel(-1);
  voices_.fill(Voice{});
}

// The pause is kept by the mixer and not in voices_, which is why toJson() asks it for each
// channel.
void SdlMixerBackend::pauseAllEffects() { mix().Pause(-1); }

void SdlMixerBackend::resumeAllEffects() { mix().Resume(-1); }

void SdlMixerBackend::setEffectsVolume(float volume) {
  state_.effectsVolume = volume;
  mix().Volume(-1, mixVolume(volume));
}

bool SdlMixerBackend::preloadEffect(const std::string& name, const std::string& path) {
  return loadChunk(name, path) != nullptr;
}

void SdlMixerBackend::unloadEffect(const std::string&, const std::string& path) {
  const auto it = chunks_.find(path);
  if (it == chunks_.end()) return;
  for (int ch = 0; ch < kAudioEffectVoices; ++ch) {
    Voice& v = voices_[static_cast<size_t>(ch)];
    // No early exit, since several channels can be playing the same chunk and all of them must be
    // halted before it is freed.
    if (v.id == 0 || v.path != path) continue;
    mix().HaltChannel(ch);
    v = Voice{};
  }
  chunks_.erase(it);
}

Json::Value SdlMixerBackend::toJson() const {
  std::vector<AudioState::Voice> live;
  for (int ch = 0; ch < kAudioEffectVoices; ++ch) {
    // Effects that have finished are left out, even though their slot still holds the old data.
    if (!isVoiceLive(ch)) continue;
    const Voice& v = voices_[static_cast<size_t>(ch)];
    live.push_back(AudioState::Voice{v.id, v.name, v.loop, mix().Paused(ch) != 0});
  }
  std::vector<std::string> loadedMusic, loadedEffects;
  // The maps are ordered by full path, so the names come out in that order.
  for (const auto& [path, entry] : music_) loadedMusic.push_back(entry.name);
  for (const auto& [path, entry] : chunks_) loadedEffects.push_back(entry.name);
  // PlayingMusic() is also non-zero while paused, so paused music is dumped with its paused flag
  // and not as null.
  return state_.toJson("sdl_mixer", !musicPath_.empty() && mix().PlayingMusic() != 0, live, loadedMusic,
                       loadedEffects);
}

}  // namespace engine

// SdlMixerBackend: the real sound device through SDL_mixer (loaded at run
// time, see MixerLibrary) — one music stream and kAudioEffectVoices mixer
// channels playing cached chunks.
#pragma once

#include <SDL_mixer.h>

#include <array>
#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioState.h"

namespace engine {

class SdlMixerBackend : public AudioBackend {
 public:
  // Opens the default audio device (SDL_AUDIODRIVER picks the driver); null,
  // with a warning giving SDL's reason, when it cannot.
  static std::unique_ptr<SdlMixerBackend> open();
  ~SdlMixerBackend() override;
  SdlMixerBackend(const SdlMixerBackend&) = delete;
  SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

  bool playMusic(const std::string& name, const std::string& path, bool loop) override;
  void stopMusic(bool releaseData) override;
  void pauseMusic() override;
  void resumeMusic() override;
  bool isMusicPlaying() const override;
  void setMusicVolume(float volume) override;
  bool preloadMusic(const std::string& name, const std::string& path) override;

  unsigned playEffect(const std::string& name, const std::string& path, bool loop) override;
  void stopEffect(unsigned id) override;
  void stopAllEffects() override;
  void pauseAllEffects() override;
  void resumeAllEffects() override;
  void setEffectsVolume(float volume) override;
  bool preloadEffect(const std::string& name, const std::string& path) override;
  void unloadEffect(const std::string& name, const std::string& path) override;

  // Same shape as the silent backend's, without "record".
  Json::Value toJson() const override;

 private:
  struct MusicFree {
    void operator()(Mix_Music* m) const;
  };
  struct ChunkFree {
    void operator()(Mix_Chunk* c) const;
  };
  struct LoadedMusic {
    std::string name;
    std::unique_ptr<Mix_Music, MusicFree> music;
  };
  struct LoadedChunk {
    std::string name;
    std::unique_ptr<Mix_Chunk, ChunkFree> chunk;
  };
  // What each mixer channel was last given; `id` tells a stale handle from
  // the voice that took the channel over.
  struct Voice {
    unsigned id = 0;
    bool loop = false;
    std::string name, path;
  };

  SdlMixerBackend() = default;
  Mix_Music* loadMusic(const std::string& name, const std::string& path);
  Mix_Chunk* loadChunk(const std::string& name, const std::string& path);
  // A free channel, else the one with the oldest non-looping voice; -1 when
  // every channel holds a looping effect.
  int pickChannel(const std::string& name) const;
  bool isVoiceLive(int channel) const;

  std::map<std::string, LoadedMusic> music_;   // by full path
  std::map<std::string, LoadedChunk> chunks_;  // by full path
  std::string musicPath_;                      // "" = no music started
  AudioState state_;
  std::array<Voice, kAudioEffectVoices> voices_{};
};

}  // namespace engine

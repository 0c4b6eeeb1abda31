// AudioBackend: what a sound device does for AudioEngine — one music channel
// and a fixed set of effect voices. AudioEngine has already resolved the file
// and checked the volume before any of these is called.
#pragma once

#include <json/value.h>

#include <string>

namespace engine {

// Effect voices that can sound at once. When all are busy the oldest
// non-looping one is taken; when all hold looping effects the new one fails.
inline constexpr int kAudioEffectVoices = 32;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  // `name` is the game's name of the file (logs and record), `path` the
  // existing full path it resolved to. A play replaces the current music;
  // false when the file cannot be decoded (logged), and then nothing plays.
  virtual bool playMusic(const std::string& name, const std::string& path, bool loop) = 0;
  // Stops the music; with `releaseData` its decoded data is freed as well.
  virtual void stopMusic(bool releaseData) = 0;
  virtual void pauseMusic() = 0;
  virtual void resumeMusic() = 0;
  // True while music sounds: started, not ended, not stopped, not paused.
  virtual bool isMusicPlaying() const = 0;
  // 0..1, already checked.
  virtual void setMusicVolume(float volume) = 0;
  // Decodes the music ahead so a later play starts at once.
  virtual bool preloadMusic(const std::string& name, const std::string& path) = 0;

  // The new voice's id, never reused; 0 when nothing plays.
  virtual unsigned playEffect(const std::string& name, const std::string& path, bool loop) = 0;
  // Unknown or finished ids are ignored.
  virtual void stopEffect(unsigned id) = 0;
  virtual void stopAllEffects() = 0;
  virtual void pauseAllEffects() = 0;
  virtual void resumeAllEffects() = 0;
  virtual void setEffectsVolume(float volume) = 0;
  // Effects are cached after their first play or preload until unloaded;
  // unloading stops the voices still playing it.
  virtual bool preloadEffect(const std::string& name, const std::string& path) = 0;
  virtual void unloadEffect(const std::string& name, const std::string& path) = 0;

  // The backend's state for the headless runner's dump.
  virtual Json::Value toJson() const = 0;
};

}  // namespace engine

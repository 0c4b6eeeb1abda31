// NullAudioBackend: a silent sound device for headless runs and tests. It
// keeps the state a real device would (music, voices, volumes, cache) and
// records every call in order, so a run can be checked without hearing it.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioState.h"

namespace engine {

class NullAudioBackend : public AudioBackend {
 public:
  bool playMusic(const std::string& name, const std::string& path, bool loop) override;
  void stopMusic(bool releaseData) override;
  void pauseMusic() override;
  void resumeMusic() override;
  // Without a decoder there is no length: music plays until stopped.
  bool isMusicPlaying() const override;
  void setMusicVolume(float volume) override;
  bool preloadMusic(const std::string& name, const std::string& path) override;

  // A non-looping effect ends at once (its id is valid but no longer live);
  // a looping one stays live until stopped.
  unsigned playEffect(const std::string& name, const std::string& path, bool loop) override;
  void stopEffect(unsigned id) override;
  void stopAllEffects() override;
  void pauseAllEffects() override;
  void resumeAllEffects() override;
  void setEffectsVolume(float volume) override;
  bool preloadEffect(const std::string& name, const std::string& path) override;
  void unloadEffect(const std::string& name, const std::string& path) override;

  // The calls in order, e.g. "music play bgm/title.ogg loop=1".
  const std::vector<std::string>& record() const { return record_; }
  void clearRecord() { record_.clear(); }

  // What is sounding now, for assertions.
  const std::string& currentMusic() const { return state_.musicName; }
  bool isMusicLooping() const { return state_.musicLoop; }
  bool isMusicPaused() const { return state_.musicPaused; }
  float musicVolume() const { return state_.musicVolume; }
  float effectsVolume() const { return state_.effectsVolume; }
  bool isEffectPlaying(unsigned id) const { return effects_.count(id) != 0; }
  bool isEffectPaused(unsigned id) const;
  size_t liveEffectCount() const { return effects_.size(); }
  bool isMusicLoaded(const std::string& name) const { return loadedMusic_.count(name) != 0; }
  bool isEffectLoaded(const std::string& name) const { return loadedEffects_.count(name) != 0; }

  // {"backend", "music", "musicVolume", "effectsVolume", "effects",
  //  "loadedMusic", "loadedEffects", "record"}; see docs/audio.md.
  Json::Value toJson() const override;

 private:
  void note(std::string line) { record_.push_back(std::move(line)); }

  std::vector<std::string> record_;
  AudioState state_;
  std::map<unsigned, AudioState::Voice> effects_;  // live voices by id (ids grow, so oldest first)
  std::set<std::string> loadedMusic_;
  std::set<std::string> loadedEffects_;
};

}  // namespace engine

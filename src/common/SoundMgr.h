// SoundMgr: the game's one gateway to the audio engine. Remembers the music
// that plays so a repeated request does not restart it, fades music in,
// stops looping effects by name, plays effects after a delay and owns the two
// persisted volume settings.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {
class Scheduler;
}

class SoundMgr : public engine::Ref {
 public:
  // Settings keys of the two volumes.
  static constexpr const char* kMusicVolumeKey = "BackgroundMusicVolume";
  static constexpr const char* kEffectsVolumeKey = "EffectsVolume";
  // Seconds of a fade-in, and of the ramp down after a stop that follows one.
  static constexpr float kFadeInSeconds = 5.0f;
  static constexpr float kFadeDownSeconds = 3.0f;
  // Timer intervals, seconds.
  static constexpr float kVolumeInterval = 0.5f;
  static constexpr float kDelayInterval = 0.01f;

  // The manager, created on first call with its two timers running on the
  // director's scheduler and the volumes read from the settings.
  static SoundMgr* getInstance();
  // Whether a manager exists (a run that never made a sound has none).
  static bool hasInstance();
  // Stops the timers and the music and destroys the manager.
  static void purge();

  // Starts `name` at once; the current music again, or "", is ignored.
  void playBgMusice(const std::string& name, bool loop);
  // Starts `name` at volume 0 and brings it to the music volume over 5 s.
  void playBgMusice_FadeInOut(const std::string& name, bool loop);
  // Stops the music; after a finished fade-in the engine volume ramps down
  // over 3 s, then jumps back to the music volume.
  void stopBgMusice();

  // A looping effect plays once per name until stopEffect(name).
  void playEffect(const std::string& name, bool loop);
  // Plays on the first 0.01-s tick at which `delay` seconds have passed.
  void playEffect(const std::string& name, float delay, bool loop);
  // Stops a looping effect started by name; anything else is ignored.
  void stopEffect(const std::string& name);

  // 0..1; applied to the engine and persisted. Anything else is an assertion.
  void setBackgroundMusicVolume(float v);
  void setEffectsVolume(float v);
  float getBackgroundMusicVolume() const { return musicVolume_; }
  float getEffectsVolume() const { return effectsVolume_; }

  // The music asked for last; "" = none.
  const std::string& getCurrentMusic() const { return currentMusic_; }
  // Timers, every kVolumeInterval and kDelayInterval seconds.
  void updateVolume(float dt);
  void delayPlayEffect(float dt);

 private:
  struct SDelayedEffect {
    float delayLeft;  // seconds
    std::string name;
    bool loop;
  };

  SoundMgr();
  ~SoundMgr() override = default;

  engine::Scheduler* scheduler_;
  float musicVolume_ = 1.0f;
  float effectsVolume_ = 1.0f;
  std::string currentMusic_;
  // Above 0: fading in. Below 0: a fade-in ran to its end since the last play.
  float fadeInLeft_ = 0.0f;
  // Above 0: ramping down after a stop.
  float fadeDownLeft_ = 0.0f;
  std::vector<SDelayedEffect> delayedEffects_;  // in request order
  std::map<std::string, unsigned> loopingEffects_;  // name -> engine sound id
};

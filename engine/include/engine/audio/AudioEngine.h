// AudioEngine: the game's audio front — one music channel and effect voices
// over a chosen backend (SDL_mixer, or a silent one that records). Names are
// resolved through FileUtils and volumes kept in 0..1 here, so every backend
// sees only existing files and valid volumes.
#pragma once

#include <json/value.h>

#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

class NullAudioBackend;

class AudioEngine {
 public:
  enum class Backend { Null, SdlMixer };

  // Makes the process's default engine, replacing (and closing) an earlier
  // one. SdlMixer falls back to Null, with a warning, when no device opens.
  static AudioEngine* init(Backend choice);
  // The default engine; a silent one when init() was never called.
  static AudioEngine* getInstance();
  // Makes the process's default engine silent (it records, as Null) until
  // openPendingDevice() opens the SDL_mixer device and carries the music and
  // volumes over: a window shows its first frame before the sound device,
  // which can take a while to answer, is asked for.
  static AudioEngine* initOpeningLater();
  // Closes the default engine and its device.
  static void end();

  // Opens the device initOpeningLater() held back (once; a device that does
  // not open leaves the engine silent, with a warning). The music playing
  // or paused goes on in the device from its start; effects that sounded
  // meanwhile are not replayed.
  void openPendingDevice();
  bool isDevicePending() const { return devicePending_; }

  AudioEngine(std::unique_ptr<AudioBackend> backend, Backend kind);
  ~AudioEngine();
  AudioEngine(const AudioEngine&) = delete;
  AudioEngine& operator=(const AudioEngine&) = delete;

  // Music. A play replaces the current music; a missing or undecodable file
  // is logged with its name and leaves no music playing.
  void playBackgroundMusic(const std::string& path, bool loop);
  void stopBackgroundMusic(bool releaseData = false);
  void pauseBackgroundMusic();
  void resumeBackgroundMusic();
  // False while paused, after a stop and after a non-looping music ended.
  bool isBackgroundMusicPlaying() const;
  float getBackgroundMusicVolume() const { return musicVolume_; }
  // Clamped to 0..1; NaN is refused with a warning.
  void setBackgroundMusicVolume(float volume);
  void preloadBackgroundMusic(const std::string& path);

  // Effects. The id names the voice for stopEffect; 0 = nothing plays.
  unsigned playEffect(const std::string& path, bool loop = false);
  void stopEffect(unsigned id);
  void stopAllEffects();
  void pauseAllEffects();
  void resumeAllEffects();
  float getEffectsVolume() const { return effectsVolume_; }
  void setEffectsVolume(float volume);
  void preloadEffect(const std::string& path);
  void unloadEffect(const std::string& path);

  // Which backend actually runs (Null after a failed SdlMixer open).
  Backend getBackendKind() const { return kind_; }
  // The recording backend, or null when real sound plays.
  NullAudioBackend* getNullBackend();
  // The backend's state (and record, for Null) for the headless dump.
  Json::Value toJson() const;

 private:
  // The full path of `name`, or "" after logging that `what` is missing.
  std::string resolve(const char* what, const std::string& name) const;
  // Clamps; false (logged) for NaN.
  static bool checkVolume(const char* what, float& volume);

  std::unique_ptr<AudioBackend> backend_;
  Backend kind_;
  float musicVolume_ = 1.0f;
  float effectsVolume_ = 1.0f;
  bool devicePending_ = false;
};

}  // namespace engine

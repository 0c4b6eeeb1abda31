// AudioState: the bookkeeping every sound device keeps the same way — the
// music that was started, the two volumes, the effect ids handed out — and
// the one JSON shape of a device's state in the headless runner's dump.
#pragma once

#include <json/value.h>

#include <string>
#include <vector>

namespace engine {

struct AudioState {
  // A live effect voice as the dump shows it.
  struct Voice {
    unsigned id = 0;
    std::string name;
    bool loop = false;
    bool paused = false;
  };

  std::string musicName;  // "" = no music
  bool musicLoop = false;
  bool musicPaused = false;
  float musicVolume = 1.0f;
  float effectsVolume = 1.0f;

  void startMusic(const std::string& name, bool loop) {
    musicName = name;
    musicLoop = loop;
    musicPaused = false;
  }
  void clearMusic() { startMusic("", false); }
  bool hasMusic() const { return !musicName.empty(); }

  // The id of a new voice: grows and skips 0, which means "failed".
  unsigned nextEffectId() {
    if (++lastId_ == 0) ++lastId_;
    return lastId_;
  }

  // {"backend", "music" (null unless `musicSounding`), "musicVolume",
  //  "effectsVolume", "effects", "loadedMusic", "loadedEffects"}; see
  // docs/audio.md.
  Json::Value toJson(const std::string& backend, bool musicSounding, const std::vector<Voice>& liveEffects,
                     const std::vector<std::string>& loadedMusic,
                     const std::vector<std::string>& loadedEffects) const;

 private:
  unsigned lastId_ = 0;
};

}  // namespace engine

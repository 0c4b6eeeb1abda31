// AudioState: the dump's picture of a sound device.
#include "engine/audio/AudioState.h"

namespace engine {
namespace {

// Builds the JSON description of a sound device that both backends share. The caller passes in
// what only it can know, namely whether music is sounding, which effects are live and what is
// loaded, while the music details and volumes come from the state object itself.
Json::Value names(const std::vector<std::string>& list) {
  Json::Value out(Json::arrayValue);
  for (const auto& n : list) out.append(n);
  return out;
}

}  // namespace

Json::Value AudioState::toJson(const std::string& backend, bool musicSounding, const std::vector<Voice>& liveEffects,
                               const std::vector<std::string>& loadedMusic,
                               const std::vector<std::string>& loadedEffects) const {
  Json::Value out(Json::objectValue);
  out["backend"] = backend;
  if (!musicSounding) {
    // The key is written even without music, so a reader finds null and not a missing entry.
    out["music"] = Json::Value(Json::nullValue);
  } else {
    Json::Value m(Json::objectValue);
    m["name"] = musicName;
    m["loop"] = musicLoop;
    m["paused"] = musicPaused;
    out["music"] = m;
  }
  out["musicVolume"] = static_cast<double>(musicVolume);
  out["effectsVolume"] = static_cast<double>(effectsVolume);
  // Starting from an array value makes a device without live effects dump as [] and not as null.
  Json::Value fx(Json::arrayValue);
  for (const Voice& v : liveEffects) {
    Json::Value e(Json::objectValue);
    e["id"] = v.id;
    e["name"] = v.name;
    e["loop"] = v.loop;
    e["paused"] = v.paused;
    fx.append(e);
  }
  out["effects"] = fx;
  out["loadedMusic"] = names(loadedMusic);
  out["loadedEffects"] = names(loadedEffects);
  return out;
}

}  // namespace engine

// The silent device: state kept as a real device would, every call recorded.
#include "engine/audio/NullAudioBackend.h"

#include <cstdio>

#include "engine/base/Log.h"

namespace engine {
namespace {

const char* flag(bool b) { return b ? "1" : "0"; }

// Short and stable in the record: 0.5 -> "0.5", 1 -> "1".
std::string volumeText(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

Json::Value names(const std::set<std::string>& s) {
  Json::Value out(Json::arrayValue);
  for (const auto& n : s) out.append(n);
  return out;
}

}  // namespace

bool NullAudioBackend::playMusic(const std::string& name, const std::string&, bool loop) {
  note("music play " + name + " loop=" + flag(loop));
  musicName_ = name;
  musicLoop_ = loop;
  musicPaused_ = false;
  loadedMusic_.insert(name);
  return true;
}

void NullAudioBackend::stopMusic(bool releaseData) {
  note(std::string("music stop release=") + flag(releaseData));
  if (releaseData && !musicName_.empty()) loadedMusic_.erase(musicName_);
  musicName_.clear();
  musicLoop_ = false;
  musicPaused_ = false;
}

void NullAudioBackend::pauseMusic() {
  note("music pause");
  if (!musicName_.empty()) musicPaused_ = true;
}

void NullAudioBackend::resumeMusic() {
  note("music resume");
  musicPaused_ = false;
}

bool NullAudioBackend::isMusicPlaying() const { return !musicName_.empty() && !musicPaused_; }

void NullAudioBackend::setMusicVolume(float volume) {
  note("music volume " + volumeText(volume));
  musicVolume_ = volume;
}

bool NullAudioBackend::preloadMusic(const std::string& name, const std::string&) {
  note("music preload " + name);
  loadedMusic_.insert(name);
  return true;
}

unsigned NullAudioBackend::playEffect(const std::string& name, const std::string&, bool loop) {
  loadedEffects_.insert(name);
  // Only looping voices stay live here, so a full set can never be stolen from.
  if (effects_.size() >= static_cast<size_t>(kAudioEffectVoices)) {
    WF_LOG_WARN("audio", "all %d voices hold looping effects; \"%s\" not played", kAudioEffectVoices,
                name.c_str());
    note("effect play " + name + " loop=" + flag(loop) + " id=0");
    return 0;
  }
  if (++lastId_ == 0) ++lastId_;  // 0 means "failed"
  note("effect play " + name + " loop=" + flag(loop) + " id=" + std::to_string(lastId_));
  if (loop) effects_[lastId_] = Voice{name, true, false};
  return lastId_;
}

void NullAudioBackend::stopEffect(unsigned id) {
  note("effect stop " + std::to_string(id));
  effects_.erase(id);
}

void NullAudioBackend::stopAllEffects() {
  note("effect stop all");
  effects_.clear();
}

void NullAudioBackend::pauseAllEffects() {
  note("effect pause all");
  for (auto& [id, v] : effects_) v.paused = true;
}

void NullAudioBackend::resumeAllEffects() {
  note("effect resume all");
  for (auto& [id, v] : effects_) v.paused = false;
}

bool NullAudioBackend::isEffectPaused(unsigned id) const {
  const auto it = effects_.find(id);
  return it != effects_.end() && it->second.paused;
}

void NullAudioBackend::setEffectsVolume(float volume) {
  note("effect volume " + volumeText(volume));
  effectsVolume_ = volume;
}

bool NullAudioBackend::preloadEffect(const std::string& name, const std::string&) {
  note("effect preload " + name);
  loadedEffects_.insert(name);
  return true;
}

void NullAudioBackend::unloadEffect(const std::string& name, const std::string&) {
  note("effect unload " + name);
  loadedEffects_.erase(name);
  // A real device must not free data a voice is still reading.
  std::erase_if(effects_, [&](const auto& entry) { return entry.second.name == name; });
}

Json::Value NullAudioBackend::toJson() const {
  Json::Value out(Json::objectValue);
  out["backend"] = "null";
  if (musicName_.empty()) {
    out["music"] = Json::Value(Json::nullValue);
  } else {
    Json::Value m(Json::objectValue);
    m["name"] = musicName_;
    m["loop"] = musicLoop_;
    m["paused"] = musicPaused_;
    out["music"] = m;
  }
  out["musicVolume"] = static_cast<double>(musicVolume_);
  out["effectsVolume"] = static_cast<double>(effectsVolume_);
  Json::Value fx(Json::arrayValue);
  for (const auto& [id, v] : effects_) {
    Json::Value e(Json::objectValue);
    e["id"] = id;
    e["name"] = v.name;
    e["loop"] = v.loop;
    e["paused"] = v.paused;
    fx.append(e);
  }
  out["effects"] = fx;
  out["loadedMusic"] = names(loadedMusic_);
  out["loadedEffects"] = names(loadedEffects_);
  Json::Value rec(Json::arrayValue);
  for (const auto& line : record_) rec.append(line);
  out["record"] = rec;
  return out;
}

}  // namespace engine

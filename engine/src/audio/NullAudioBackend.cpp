// The silent device: state kept as a real device would, every call recorded.
#include "engine/audio/NullAudioBackend.h"

#include <cstdio>

#include "engine/base/Log.h"

namespace engine {
namespace {

// Imitates a sound device without making any sound. Each request is written as a text line through
// note(), and the shared AudioState, the loaded names and the looping effects are updated so that
// queries and the JSON dump answer much as a real device would. Files are neither opened nor
// checked here, so loading succeeds for whatever name is given.
const char* flag(bool b) { return b ? "1" : "0"; }

// Short and stable in the record: 0.5 -> "0.5", 1 -> "1".
std::string volumeText(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

// A set iterates in sorted order, so the dumped lists are sorted and free of duplicates.
std::vector<std::string> names(const std::set<std::string>& s) { return {s.begin(), s.end()}; }

}  // namespace

bool NullAudioBackend::playMusic(const std::string& name, const std::string&, bool loop) {
  note("music play " + name + " loop=" + flag(loop));
  state_.startMusic(name, loop);
  loadedMusic_.insert(name);
  return true;
}

void NullAudioBackend::stopMusic(bool releaseData) {
  note(std::string("music stop release=") + flag(releaseData));
  // The name must be read before clearMusic() below. Without a release the music stays listed as
  // loaded.
  if (releaseData && state_.hasMusic()) loadedMusic_.erase(state_.musicName);
  state_.clearMusic();
}

void NullAudioBackend::pauseMusic() {
  note("music pause");
  // A pause without music is recorded but changes nothing, so it cannot carry over to music
  // started later.
  if (state_.hasMusic()) state_.musicPaused = true;
}

void NullAudioBackend::resumeMusic() {
  note("music resume");
  state_.musicPaused = false;
}

bool NullAudioBackend::isMusicPlaying() const { return state_.hasMusic() && !state_.musicPaused; }

void NullAudioBackend::setMusicVolume(float volume) {
  note("music volume " + volumeText(volume));
  state_.musicVolume = volume;
}

bool NullAudioBackend::preloadMusic(const std::string& name, const std::string&) {
  note("music preload " + name);
  loadedMusic_.insert(name);
  return true;
}

unsigned NullAudioBackend::playEffect(const std::string& name, const std::string&, bool loop) {
  // Counts as loaded even if no voice is free, just as the SDL backend loads the chunk before it
  // looks for a channel.
  loadedEffects_.insert(name);
  // Only looping voices stay live here, so a full set can never be stolen from.
  if (effects_.size() >= static_cast<size_t>(kAudioEffectVoices)) {
    WF_LOG_WARN("audio", "all %d voices hold looping effects; \"%s\" not played", kAudioEffectVoices,
                name.c_str());
    note("effect play " + name + " loop=" + flag(loop) + " id=0");
    return 0;
  }
  // Drawn only once a voice is available, so a refused effect uses up no id.
  const unsigned id = state_.nextEffectId();
  note("effect play " + name + " loop=" + flag(loop) + " id=" + std::to_string(id));
  // A one-shot effect gets an id but is not kept, as no playback time passes here. Stopping it
  // later erases nothing, and isEffectPaused() answers false for it.
  if (loop) effects_[id] = AudioState::Voice{id, name, true, false};
  return id;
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
  // An id that is unknown, stopped or belongs to a one-shot effect reports false.
  const auto it = effects_.find(id);
  return it != effects_.end() && it->second.paused;
}

void NullAudioBackend::setEffectsVolume(float volume) {
  note("effect volume " + volumeText(volume));
  state_.effectsVolume = volume;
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
  std::vector<AudioState::Voice> live;
  for (const auto& entry : effects_) live.push_back(entry.second);
  // Paused music still counts as present here, although isMusicPlaying() answers false for it.
  Json::Value out = state_.toJson("null", state_.hasMusic(), live, names(loadedMusic_), names(loadedEffects_));
  Json::Value rec(Json::arrayValue);
  for (const auto& line : record_) rec.append(line);
  out["record"] = rec;
  return out;
}

}  // namespace engine

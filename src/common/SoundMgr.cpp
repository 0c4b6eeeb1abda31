// The sound manager's rules: music hand-over and fades, looping and delayed
// effects, persisted volumes.
#include "common/SoundMgr.h"

#include <algorithm>

#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "engine/scheduler/Scheduler.h"

namespace {

constexpr const char* kTag = "SoundMgr";
constexpr const char* kVolumeTimer = "SoundMgr::updateVolume";
constexpr const char* kDelayTimer = "SoundMgr::delayPlayEffect";
// What the fade-in counter holds once a fade ran to its end. The timers get
// exact 0.5-s steps, so the counter lands on 0, which would read as "no fade".
constexpr float kFadeInFinished = -1.0f;

SoundMgr*& instanceSlot() {
  static SoundMgr* instance = nullptr;
  return instance;
}

bool isVolume(float v) { return v >= 0.0f && v <= 1.0f; }  // false for NaN too

// A stored volume outside 0..1 counts as absent.
float readVolume(const char* key) {
  engine::UserDefault* settings = engine::UserDefault::getInstance();
  const float v = settings->getFloatForKey(key, 1.0f);
  if (isVolume(v)) return v;
  WF_LOG_WARN(kTag, "%s: \"%s\" = %g is not a volume (0..1); using 1", settings->getFilePath().c_str(), key,
              static_cast<double>(v));
  return 1.0f;
}

engine::AudioEngine* audio() { return engine::AudioEngine::getInstance(); }

}  // namespace

SoundMgr* SoundMgr::getInstance() {
  SoundMgr*& slot = instanceSlot();
  if (!slot) slot = new SoundMgr();
  return slot;
}

bool SoundMgr::hasInstance() { return instanceSlot() != nullptr; }

SoundMgr::SoundMgr() : scheduler_(&engine::Director::getInstance()->getScheduler()) {
  WF_ASSERT(instanceSlot() == nullptr, "had init");
  // Not paused and not tied to a node: the timers run in every scene.
  scheduler_->schedule([this](float dt) { updateVolume(dt); }, this, kVolumeInterval, false, kVolumeTimer);
  scheduler_->schedule([this](float dt) { delayPlayEffect(dt); }, this, kDelayInterval, false, kDelayTimer);
  // Only remembered: the engine keeps its own volumes until one is set here.
  musicVolume_ = readVolume(kMusicVolumeKey);
  effectsVolume_ = readVolume(kEffectsVolumeKey);
}

void SoundMgr::purge() {
  SoundMgr*& slot = instanceSlot();
  WF_ASSERT(slot != nullptr, "not init");
  if (!slot) return;
  SoundMgr* mgr = slot;
  mgr->scheduler_->unschedule(kVolumeTimer, mgr);
  mgr->scheduler_->unschedule(kDelayTimer, mgr);
  mgr->stopBgMusice();
  slot = nullptr;
  mgr->release();
}

void SoundMgr::playBgMusice(const std::string& name, bool loop) {
  if (name == currentMusic_ || name.empty()) return;
  currentMusic_ = name;
  audio()->stopBackgroundMusic(true);
  audio()->playBackgroundMusic(name, loop);
  // A running fade-in stops at the volume it has reached.
  fadeInLeft_ = 0.0f;
}

void SoundMgr::playBgMusice_FadeInOut(const std::string& name, bool loop) {
  if (name == currentMusic_) return;
  currentMusic_ = name;
  audio()->stopBackgroundMusic(true);
  audio()->playBackgroundMusic(name, loop);
  audio()->setBackgroundMusicVolume(0.0f);
  fadeInLeft_ = kFadeInSeconds;
}

void SoundMgr::stopBgMusice() {
  audio()->stopBackgroundMusic(true);
  currentMusic_.clear();
  if (fadeInLeft_ < 0.0f) {
    fadeInLeft_ = 0.0f;
    fadeDownLeft_ = kFadeDownSeconds;
  }
}

void SoundMgr::updateVolume(float dt) {
  if (fadeInLeft_ > 0.0f) {
    fadeInLeft_ -= dt;
    audio()->setBackgroundMusicVolume(std::max(0.0f, (1.0f - fadeInLeft_ / kFadeInSeconds) * musicVolume_));
    if (fadeInLeft_ <= 0.0f) fadeInLeft_ = kFadeInFinished;
  }
  if (fadeDownLeft_ > 0.0f) {
    fadeDownLeft_ -= dt;
    if (fadeDownLeft_ > 0.0f) {
      audio()->setBackgroundMusicVolume(fadeDownLeft_ / kFadeDownSeconds * musicVolume_);
    } else {
      // Ramp over (also when the steps land exactly on 0): back to full.
      audio()->setBackgroundMusicVolume(musicVolume_);
      fadeDownLeft_ = 0.0f;
    }
  }
}

void SoundMgr::playEffect(const std::string& name, bool loop) {
  if (!loop) {
    audio()->playEffect(name, false);
    return;
  }
  if (loopingEffects_.count(name) != 0) return;
  const unsigned id = audio()->playEffect(name, true);
  // A loop that did not start (missing file, no free voice) must not block
  // the next request for it.
  if (id != 0) loopingEffects_.emplace(name, id);
}

void SoundMgr::playEffect(const std::string& name, float delay, bool loop) {
  delayedEffects_.push_back(SDelayedEffect{delay, name, loop});
}

void SoundMgr::stopEffect(const std::string& name) {
  const auto it = loopingEffects_.find(name);
  if (it == loopingEffects_.end()) return;
  audio()->stopEffect(it->second);
  loopingEffects_.erase(it);
}

void SoundMgr::delayPlayEffect(float dt) {
  // Entries due this tick play in request order; the rest keep their order.
  size_t kept = 0;
  for (size_t i = 0; i < delayedEffects_.size(); ++i) {
    SDelayedEffect& entry = delayedEffects_[i];
    entry.delayLeft -= dt;
    if (entry.delayLeft < 0.0f) {
      playEffect(entry.name, entry.loop);
    } else {
      if (kept != i) delayedEffects_[kept] = std::move(entry);
      ++kept;
    }
  }
  delayedEffects_.resize(kept);
}

void SoundMgr::setBackgroundMusicVolume(float v) {
  WF_ASSERT(isVolume(v), "invalid bg volume");
  if (!isVolume(v)) return;
  if (v == musicVolume_) return;
  musicVolume_ = v;
  audio()->setBackgroundMusicVolume(v);
  engine::UserDefault::getInstance()->setFloatForKey(kMusicVolumeKey, v);
}

void SoundMgr::setEffectsVolume(float v) {
  WF_ASSERT(isVolume(v), "invalid tEffects volume");
  if (!isVolume(v)) return;
  if (v == effectsVolume_) return;
  effectsVolume_ = v;
  audio()->setEffectsVolume(v);
  engine::UserDefault::getInstance()->setFloatForKey(kEffectsVolumeKey, v);
}

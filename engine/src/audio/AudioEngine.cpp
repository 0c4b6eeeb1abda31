// Audio front: backend choice and fallback, name resolution, volume checks.
#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/NullAudioBackend.h"
#include "audio/SdlMixerBackend.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

std::unique_ptr<AudioEngine>& defaultEngine() {
  static std::unique_ptr<AudioEngine> engine;
  return engine;
}

}  // namespace

AudioEngine* AudioEngine::init(Backend choice) {
  auto& slot = defaultEngine();
  slot.reset();  // an open device must close before another opens
  if (choice == Backend::SdlMixer) {
    if (auto sdl = SdlMixerBackend::open()) {
      slot = std::make_unique<AudioEngine>(std::move(sdl), Backend::SdlMixer);
      return slot.get();
    }
    WF_LOG_WARN("audio", "no audio device; the game runs without sound");
  }
  // Reached by choice or after a failed open, so init() still returns a working engine. The slot
  // owns it: the pointer is dead after the next init() or end().
  slot = std::make_unique<AudioEngine>(std::make_unique<NullAudioBackend>(), Backend::Null);
  return slot.get();
}

AudioEngine* AudioEngine::getInstance() {
  auto& slot = defaultEngine();
  if (!slot) {
    WF_LOG_DEBUG("audio", "no backend chosen; running silent");
    slot = std::make_unique<AudioEngine>(std::make_unique<NullAudioBackend>(), Backend::Null);
  }
  return slot.get();
}

AudioEngine* AudioEngine::initOpeningLater() {
  AudioEngine* engine = init(Backend::Null);
  // The silent backend keeps the requested music and its pause state until openPendingDevice()
  // replaces it.
  engine->devicePending_ = true;
  return engine;
}

void AudioEngine::end() { defaultEngine().reset(); }

void AudioEngine::openPendingDevice() {
  if (!devicePending_) return;
  // Cleared before the attempt, so a device that fails to open is not tried again on the next
  // call.
  devicePending_ = false;
  std::unique_ptr<SdlMixerBackend> device = SdlMixerBackend::open();
  if (!device) {
    WF_LOG_WARN("audio", "no audio device; the game runs without sound");
    return;
  }
  // A freshly opened device is at full volume; the remembered values must be in place before music
  // starts.
  device->setMusicVolume(musicVolume_);
  device->setEffectsVolume(effectsVolume_);
  if (const NullAudioBackend* silent = getNullBackend(); silent && !silent->currentMusic().empty()) {
    const std::string& name = silent->currentMusic();
    // The silent backend keeps only the name, so the path is looked up again.
    const std::string full = FileUtils::getInstance()->fullPathForFilename(name);
    // Starting music clears any pause, so the pause has to be applied after a successful start.
    if (!full.empty() && device->playMusic(name, full, silent->isMusicLooping()) && silent->isMusicPaused())
      device->pauseMusic();
  }
  // This destroys the silent backend, and with it the string that name refers to, so it must come
  // after the handover.
  backend_ = std::move(device);
  kind_ = Backend::SdlMixer;
}

AudioEngine::AudioEngine(std::unique_ptr<AudioBackend> backend, Backend kind)
    : backend_(std::move(backend)), kind_(kind) {}

AudioEngine::~AudioEngine() = default;

// Returns the full path, or an empty string after logging which of three reasons applies. Callers
// need only test for empty and need not log again.
std::string AudioEngine::resolve(const char* what, const std::string& name) const {
  const FileUtils* files = FileUtils::getInstance();
  std::string path = files->fullPathForFilename(name);
  if (!path.empty()) return path;
  if (name.empty())
    WF_LOG_ERROR("audio", "%s \"\": empty name, nothing to play", what);
  else if (!files->isSafeName(name))
    WF_LOG_ERROR("audio", "%s \"%s\" refused: the name leaves the resource root", what, name.c_str());
  else
    WF_LOG_ERROR("audio", "%s \"%s\" not found", what, name.c_str());
  return path;
}

bool AudioEngine::checkVolume(const char* what, float& volume) {
  // NaN has to be caught before the clamp, because its comparisons are all false and it would pass
  // through unchanged.
  if (std::isnan(volume)) {
    WF_LOG_WARN("audio", "%s volume NaN refused", what);
    return false;
  }
  // Written back through the reference, so the caller stores and forwards the clamped value: 1.5
  // becomes 1 and -0.2 becomes 0.
  volume = std::clamp(volume, 0.0f, 1.0f);
  return true;
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
  const std::string full = resolve("music", path);
  if (full.empty()) {
    // The caller asked for other music: the old one must not go on in its place.
    backend_->stopMusic(false);
    return;
  }
  backend_->playMusic(path, full, loop);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) { backend_->stopMusic(releaseData); }

void AudioEngine::pauseBackgroundMusic() { backend_->pauseMusic(); }

void AudioEngine::resumeBackgroundMusic() { backend_->resumeMusic(); }

bool AudioEngine::isBackgroundMusicPlaying() const { return backend_->isMusicPlaying(); }

void AudioEngine::setBackgroundMusicVolume(float volume) {
  if (!checkVolume("music", volume)) return;
  musicVolume_ = volume;
  backend_->setMusicVolume(volume);
}

void AudioEngine::preloadBackgroundMusic(const std::string& path) {
  const std::string full = resolve("music", path);
  if (!full.empty()) backend_->preloadMusic(path, full);
}

unsigned AudioEngine::playEffect(const std::string& path, bool loop) {
  const std::string full = resolve("effect", path);
  // Id 0 means that nothing was started.
  return full.empty() ? 0 : backend_->playEffect(path, full, loop);
}

void AudioEngine::stopEffect(unsigned id) { backend_->stopEffect(id); }

void AudioEngine::stopAllEffects() { backend_->stopAllEffects(); }

void AudioEngine::pauseAllEffects() { backend_->pauseAllEffects(); }

void AudioEngine::resumeAllEffects() { backend_->resumeAllEffects(); }

void AudioEngine::setEffectsVolume(float volume) {
  if (!checkVolume("effects", volume)) return;
  effectsVolume_ = volume;
  backend_->setEffectsVolume(volume);
}

void AudioEngine::preloadEffect(const std::string& path) {
  const std::string full = resolve("effect", path);
  if (!full.empty()) backend_->preloadEffect(path, full);
}

void AudioEngine::unloadEffect(const std::string& path) {
  // Nothing can be cached under a file that does not exist.
  const std::string full = FileUtils::getInstance()->fullPathForFilename(path);
  if (!full.empty()) backend_->unloadEffect(path, full);
}

NullAudioBackend* AudioEngine::getNullBackend() {
  // Null while a real device is in use, so callers must test the result.
  return dynamic_cast<NullAudioBackend*>(backend_.get());
}

Json::Value AudioEngine::toJson() const { return backend_->toJson(); }

}  // namespace engine

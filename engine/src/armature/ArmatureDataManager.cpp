// ArmatureDataManager: file registry, sheet loading and background loads.
#include "engine/armature/ArmatureDataManager.h"

#include <algorithm>

#include "engine/app/StateDump.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureFileReader.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace engine {
namespace {

// The function-local static is built on first use and owns the manager, so getInstance() and
// destroyInstance() work on the same slot.
std::unique_ptr<ArmatureDataManager>& instanceSlot() {
  static std::unique_ptr<ArmatureDataManager> instance;
  return instance;
}

void logRefused(const std::string& path, const std::string& why) {
  WF_LOG_ERROR("armature", "armature file '%s' refused: %s", path.c_str(), why.c_str());
}

}  // namespace

// One background load. pending_ is its lasting owner and the picture callbacks hold weak pointers
// only, so taking an entry off pending_ abandons the load.
struct ArmatureDataManager::PendingFile {
  std::string path;
  ArmatureFileData data;
  int outstanding = 0;  // pictures still decoding, plus one while requests are being made
  std::vector<LoadedCallback> callbacks;
};

// The describer captures nothing, so it does not depend on this manager staying alive.
ArmatureDataManager::ArmatureDataManager() {
  // State dumps show what every armature plays (headless runs check it).
  state_dump::registerNodeDescriber("armature", [](const Node& node, Json::Value& entry) {
    const auto* armature = dynamic_cast<const Armature*>(&node);
    if (!armature) return;
    entry["armature"] = armature->getArmatureName();
    entry["movement"] = armature->getAnimation().getCurrentMovementID();
    entry["playing"] = armature->getAnimation().isPlaying();
  });
}

ArmatureDataManager* ArmatureDataManager::getInstance() {
  std::unique_ptr<ArmatureDataManager>& slot = instanceSlot();
  // Built on demand: a call after destroyInstance() makes a fresh, empty manager.
  if (!slot) slot.reset(new ArmatureDataManager());
  return slot.get();
}

void ArmatureDataManager::destroyInstance() { instanceSlot().reset(); }

ArmatureDataManager::~ArmatureDataManager() = default;

bool ArmatureDataManager::addArmatureFileInfo(const std::string& path) {
  if (isArmatureFileLoaded(path)) return true;
  ParseResult<ArmatureFileData> file = loadArmatureFile(path);
  if (!file) {
    logRefused(path, file.error);
    return false;
  }
  install(path, *file);
  return true;
}

// Moves the armatures and their animations out of `data`, so the caller must not use them
// afterwards. An armature without an animation in the file is registered with a null one.
void ArmatureDataManager::install(const std::string& path, ArmatureFileData& data) {
  if (Renderer::getCurrent()) {
    // The cache logs a sheet or picture it cannot load; the armature stays usable.
    for (const std::string& sheet : data.sheets) SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
  } else {
    WF_LOG_DEBUG("armature", "armature file '%s': no renderer, sheets not loaded", path.c_str());
  }
  std::vector<std::string>& names = files_[path];
  for (ArmatureData& armature : data.armatures) {
    Registered entry;
    entry.file = path;
    for (AnimationData& animation : data.animations) {
      if (animation.armatureName == armature.name) {
        entry.animation = std::make_shared<const AnimationData>(std::move(animation));
      }
    }
    // Copied before the move below, because the name is still needed as the key.
    const std::string name = armature.name;
    entry.armature = std::make_shared<const ArmatureData>(std::move(armature));
    // The last file to define a name wins. The name also stays in the older file's list, which is
    // why removeArmatureFileInfo() checks the owner.
    if (auto old = armatures_.find(name); old != armatures_.end() && old->second.file != path) {
      WF_LOG_WARN("armature", "armature '%s' of '%s' replaces the one of '%s'", name.c_str(), path.c_str(),
                  old->second.file.c_str());
    }
    armatures_[name] = std::move(entry);
    names.push_back(name);
  }
}

// Each call counts as one request of the batch, whether it ends at once, joins a load under way or
// starts one. The description is read and checked before this returns; only the pictures are
// requested asynchronously.
void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& path, LoadedCallback done) {
  ++batchRequested_;
  if (isArmatureFileLoaded(path)) {
    const float progress = finishRequest();
    if (done) done(progress);
    return;
  }
  for (const std::shared_ptr<PendingFile>& pending : pending_) {
    if (pending->path == path) {
      // A repeated request only adds its callback; onPictureLoaded() later finishes one request
      // for each callback.
      pending->callbacks.push_back(std::move(done));
      return;
    }
  }
  ParseResult<ArmatureFileData> file = loadArmatureFile(path);
  if (!file) {
    logRefused(path, file.error);
    const float progress = finishRequest();
    // A refused file still finishes its request and calls back, so it cannot hold the batch's
    // progress below 1.
    if (done) done(progress);
    return;
  }
  auto pending = std::make_shared<PendingFile>();
  pending->path = path;
  pending->data = std::move(*file);
  pending->callbacks.push_back(std::move(done));
  // The extra count keeps pictures that report at once from completing the load inside the loop.
  // With two pictures the count goes from 1 to 3, the pictures take off two, and the call at the
  // end takes off the last.
  pending->outstanding = 1;
  pending_.push_back(pending);
  if (Renderer::getCurrent()) {
    std::vector<std::string> pictures;
    for (std::size_t i = 0; i < pending->data.sheets.size(); ++i) {
      // A sheet that is already loaded needs no picture. The index works for both lists because
      // the reader fills sheets and sheetTextures in step.
      if (!SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(pending->data.sheets[i])) {
        pictures.push_back(pending->data.sheetTextures[i]);
      }
    }
    // Counted before the first request: a cached picture reports at once.
    pending->outstanding += static_cast<int>(pictures.size());
    for (const std::string& picture : pictures) {
      std::weak_ptr<PendingFile> weak = pending;
      TextureCache::getInstance()->addImageAsync(picture, [this, weak](Texture2D*) {
        // A purge (or the manager's end) drops the load; its pictures then land unasked.
        if (std::shared_ptr<PendingFile> alive = weak.lock()) onPictureLoaded(alive);
      });
    }
  }
  // With no renderer or no picture to fetch, this takes the count from 1 to 0 and the load
  // completes before the function returns.
  onPictureLoaded(pending);  // the requests are made
}

void ArmatureDataManager::onPictureLoaded(const std::shared_ptr<PendingFile>& pending) {
  if (--pending->outstanding > 0) return;
  auto it = std::find(pending_.begin(), pending_.end(), pending);
  if (it == pending_.end()) return;
  std::shared_ptr<PendingFile> keep = *it;
  pending_.erase(it);
  // A synchronous add may have beaten it.
  if (!isArmatureFileLoaded(keep->path)) install(keep->path, keep->data);
  std::vector<std::pair<LoadedCallback, float>> calls;
  // All requests are settled before the first callback runs. Two requests for one path, alone in
  // the batch, get 0.5 and 1.
  for (LoadedCallback& callback : keep->callbacks) calls.emplace_back(std::move(callback), finishRequest());
  // Nothing of the manager is touched from here on: a callback may purge or destroy it.
  for (auto& [callback, progress] : calls) {
    if (callback) callback(progress);
  }
}

// Counts one request as finished and returns finished over requested. Once the two meet, both go
// back to zero and the next request opens a new batch. With four requested up front the results
// are 0.25, 0.5, 0.75 and 1.
float ArmatureDataManager::finishRequest() {
  ++batchFinished_;
  const float progress =
      batchRequested_ > 0 ? static_cast<float>(batchFinished_) / static_cast<float>(batchRequested_) : 1.0f;
  if (batchFinished_ >= batchRequested_) batchRequested_ = batchFinished_ = 0;
  return std::min(progress, 1.0f);
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& path) {
  auto file = files_.find(path);
  if (file == files_.end()) return;
  for (const std::string& name : file->second) {
    // An armature since replaced by another file belongs to that file and stays.
    auto it = armatures_.find(name);
    if (it != armatures_.end() && it->second.file == path) armatures_.erase(it);
  }
  files_.erase(file);
}

// Null for an unknown name. Ownership is shared, so a holder such as Bone keeps its data after
// removeArmatureFileInfo() or purge().
std::shared_ptr<const ArmatureData> ArmatureDataManager::getArmatureData(const std::string& name) const {
  auto it = armatures_.find(name);
  return it == armatures_.end() ? nullptr : it->second.armature;
}

// Null also when the armature is known but its file gave it no animation.
std::shared_ptr<const AnimationData> ArmatureDataManager::getAnimationData(const std::string& name) const {
  auto it = armatures_.find(name);
  return it == armatures_.end() ? nullptr : it->second.animation;
}

// Loads under way are dropped without calling their callbacks, so the batch counters restart along
// with them.
void ArmatureDataManager::purge() {
  files_.clear();
  armatures_.clear();
  pending_.clear();
  batchRequested_ = batchFinished_ = 0;
}

}  // namespace engine

// ArmatureDataManager: the process's registry of armature descriptions. It
// reads ".ExportJson" files (at once or with their pictures decoded in the
// background), loads their sprite sheets into the sprite-frame cache and
// registers every armature and animation by name for Armature::create.
// Main thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/armature/ArmatureData.h"

namespace engine {

struct ArmatureFileData;

class ArmatureDataManager {
 public:
  using LoadedCallback = std::function<void(float progress)>;

  static ArmatureDataManager* getInstance();
  static void destroyInstance();

  ArmatureDataManager(const ArmatureDataManager&) = delete;
  ArmatureDataManager& operator=(const ArmatureDataManager&) = delete;
  ~ArmatureDataManager();

  // Reads `path` (a resource name), loads its sheets and registers its
  // armatures; a file already added is not read again (true). A missing or
  // malformed file logs one line naming it, registers nothing and returns
  // false. A sheet whose picture cannot be loaded is logged by the
  // sprite-frame cache; the armatures still register and draw without it.
  bool addArmatureFileInfo(const std::string& path);
  // The same with the sheets' pictures decoded on the texture loader. `done`
  // runs once per request on the main thread with the share of this batch's
  // requests finished so far: at once, inside this call, for a file already
  // added or one that cannot be read (logged), else when its pictures
  // arrive. Requests for a file in flight share its load.
  void addArmatureFileInfoAsync(const std::string& path, LoadedCallback done);
  // Forgets the file's armatures (live armatures keep their data). Sprite
  // frames stay in the sprite-frame cache, which other users may share.
  void removeArmatureFileInfo(const std::string& path);
  bool isArmatureFileLoaded(const std::string& path) const { return files_.count(path) != 0; }
  // The armatures a loaded file registered, in file order (empty when not loaded).
  std::vector<std::string> getArmatureNamesInFile(const std::string& path) const {
    auto it = files_.find(path);
    return it == files_.end() ? std::vector<std::string>{} : it->second;
  }

  // Null when no loaded file defines `name`.
  std::shared_ptr<const ArmatureData> getArmatureData(const std::string& name) const;
  std::shared_ptr<const AnimationData> getAnimationData(const std::string& name) const;

  // Forgets every file and armature, and the loads in flight (their
  // callbacks are not run).
  void purge();
  std::size_t getPendingAsyncCount() const { return pending_.size(); }

 private:
  struct PendingFile;
  struct Registered {
    std::shared_ptr<const ArmatureData> armature;
    std::shared_ptr<const AnimationData> animation;  // null when the file has none for it
    std::string file;
  };

  ArmatureDataManager();
  // Loads the sheets into the sprite-frame cache and registers the names.
  void install(const std::string& path, ArmatureFileData& data);
  void onPictureLoaded(const std::shared_ptr<PendingFile>& pending);
  // The callback's progress share for one finished request.
  float finishRequest();

  std::map<std::string, std::vector<std::string>> files_;  // path -> armature names it registered
  std::map<std::string, Registered> armatures_;
  std::vector<std::shared_ptr<PendingFile>> pending_;
  std::size_t batchRequested_ = 0, batchFinished_ = 0;
};

}  // namespace engine

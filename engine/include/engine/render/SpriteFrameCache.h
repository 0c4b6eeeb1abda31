// SpriteFrameCache: the named sprite frames of the loaded sprite sheets. Like
// the texture cache it belongs to the current renderer, since its frames
// point into that renderer's textures.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/SpriteFrame.h"

namespace engine {

class Renderer;

class SpriteFrameCache {
 public:
  // The current renderer's cache; without one, an inert cache that holds
  // nothing and refuses every sheet with a log line.
  static SpriteFrameCache* getInstance();

  explicit SpriteFrameCache(Renderer* renderer);
  ~SpriteFrameCache();
  SpriteFrameCache(const SpriteFrameCache&) = delete;
  SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;

  // Reads the sheet `plist`, loads its texture through the texture cache and
  // adds every frame (a frame of an existing name is replaced). False, with a
  // log line naming the file, when the sheet or its texture cannot be loaded;
  // nothing is added then. A sheet already loaded is not read again.
  bool addSpriteFramesWithFile(const std::string& plist);
  void addSpriteFrame(SpriteFrame* frame, const std::string& name);

  // The frame, or null with a log line naming it.
  SpriteFrame* getSpriteFrameByName(const std::string& name) const;
  // The same without the log line, for callers that try several names.
  SpriteFrame* findSpriteFrame(const std::string& name) const;
  bool hasSpriteFrame(const std::string& name) const { return findSpriteFrame(name) != nullptr; }
  bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

  // Drops the frames the sheet `plist` added.
  void removeSpriteFramesFromFile(const std::string& plist);
  void removeSpriteFrameByName(const std::string& name);
  // Drops every frame nothing but the cache holds.
  void removeUnusedSpriteFrames();
  void removeAll();
  std::size_t getSpriteFrameCount() const { return frames_.size(); }

 private:
  Renderer* renderer_;  // null for the inert cache
  std::map<std::string, RefPtr<SpriteFrame>> frames_;
  std::map<std::string, std::vector<std::string>> framesOfSheet_;  // plist -> frame names
};

}  // namespace engine

// SpriteFrameCache: sheets read through SpriteSheetDef, frames by name.
#include "engine/render/SpriteFrameCache.h"

#include "engine/base/Log.h"
#include "engine/formats/SpriteSheet.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace engine {

// Reads sprite sheets into one map of frames by name and remembers which names each sheet added,
// so that a sheet can be recognised as loaded and taken out again. The cache in use belongs to the
// current renderer; without a renderer a fallback answers, which refuses sheets but can still
// store and find single frames. Names are shared by all sheets, so a frame added later replaces an
// earlier one of the same name.
SpriteFrameCache* SpriteFrameCache::getInstance() {
  if (Renderer* renderer = Renderer::getCurrent()) return &renderer->getSpriteFrameCache();
  static SpriteFrameCache inert(nullptr);
  return &inert;
}

SpriteFrameCache::SpriteFrameCache(Renderer* renderer) : renderer_(renderer) {}

SpriteFrameCache::~SpriteFrameCache() { removeAll(); }

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
  if (!renderer_) {
    WF_LOG_ERROR("render", "cannot load sprite sheet '%s': no renderer", plist.c_str());
    return false;
  }
  // A loaded sheet is not read again, so frames put under its names since then stay.
  if (isSpriteFramesWithFileLoaded(plist)) return true;
  ParseResult<SpriteSheetDef> sheet = loadSpriteSheet(plist);  // logs its own failures
  if (!sheet) return false;
  // A sheet's picture is decoded when one of its frames is first drawn: the
  // game registers sheets at start-up that its first screen does not show.
  Texture2D* texture = renderer_->getTextureCache().addImageDeferred(sheet->texturePath);
  if (!texture) {
    WF_LOG_ERROR("render", "sprite sheet '%s': its texture '%s' cannot be loaded", plist.c_str(),
                 sheet->texturePath.c_str());
    return false;
  }
  const float textureW = static_cast<float>(texture->getPixelsWide());
  const float textureH = static_cast<float>(texture->getPixelsHigh());
  // The entry is what marks the sheet as loaded. It is made only once the texture is there, so a
  // failed load can be tried again, and it exists even if every frame below is skipped.
  std::vector<std::string>& names = framesOfSheet_[plist];
  for (const SpriteFrameDef& def : sheet->frames) {
    const DefRect& r = def.rect;
    // The region as stored: a rotated frame lies turned in the texture.
    const float storedW = def.rotated ? r.height : r.width;
    // A rotated frame of 30 x 50 takes up 50 x 30 in the texture; at x = 10 it needs a texture at
    // least 60 wide.
    const float storedH = def.rotated ? r.width : r.height;
    // Written as the negation of what must hold, so a NaN coordinate, which fails every
    // comparison, is skipped as well.
    if (!(r.width > 0.0f && r.height > 0.0f && r.x >= 0.0f && r.y >= 0.0f && r.x + storedW <= textureW &&
          r.y + storedH <= textureH)) {
      WF_LOG_WARN("render", "sprite sheet '%s': frame '%s' lies outside its texture; skipped", plist.c_str(),
                  def.name.c_str());
      continue;
    }
    Size original(def.sourceSize.width, def.sourceSize.height);
    // Without a usable source size the frame counts as untrimmed.
    if (original.width <= 0.0f || original.height <= 0.0f) original = Size(r.width, r.height);
    SpriteFrame* frame = SpriteFrame::create(texture, Rect(r.x, r.y, r.width, r.height), def.rotated,
                                             Vec2(def.offset.x, def.offset.y), original);
    frames_[def.name] = frame;
    names.push_back(def.name);
  }
  return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
  if (!frame) return;
  frames_[name] = frame;
}

// The quiet lookup, for callers to whom a missing name is no surprise; getSpriteFrameByName logs
// it. The pointer is the cache's own reference, so retain it to use it beyond the entry's removal.
SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const {
  auto it = frames_.find(name);
  return it == frames_.end() ? nullptr : it->second.get();
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
  SpriteFrame* frame = findSpriteFrame(name);
  if (!frame) WF_LOG_WARN("render", "sprite frame '%s' not found", name.c_str());
  return frame;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
  return framesOfSheet_.count(plist) != 0;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
  auto sheet = framesOfSheet_.find(plist);
  if (sheet == framesOfSheet_.end()) return;
  for (const std::string& name : sheet->second) frames_.erase(name);
  framesOfSheet_.erase(sheet);
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { frames_.erase(name); }

void SpriteFrameCache::removeUnusedSpriteFrames() {
  for (auto it = frames_.begin(); it != frames_.end();) {
    // A count of one means that only this map holds the frame. erase returns the following entry,
    // which keeps the walk valid.
    it = it->second->getReferenceCount() == 1 ? frames_.erase(it) : std::next(it);
  }
  // A sheet that lost frames counts as not loaded, so loading it again restores them.
  for (auto sheet = framesOfSheet_.begin(); sheet != framesOfSheet_.end();) {
    bool complete = true;
    for (const std::string& name : sheet->second) complete = complete && frames_.count(name) != 0;
    sheet = complete ? std::next(sheet) : framesOfSheet_.erase(sheet);
  }
}

void SpriteFrameCache::removeAll() {
  std::map<std::string, RefPtr<SpriteFrame>> old;
  // The frames are released when `old` goes out of scope, after both maps are empty, so nothing
  // run by their destruction can meet a half-cleared cache.
  old.swap(frames_);
  framesOfSheet_.clear();
}

}  // namespace engine

// TextureCache: keyed textures, synchronous loads and the async hand-back.
#include "engine/render/TextureCache.h"

#include <SDL.h>

#include <chrono>
#include <thread>
#include <utility>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "render/ImageHeader.h"
#include "render/ImageLoader.h"
#include "engine/render/Renderer.h"

namespace engine {

struct TextureCache::PendingRequest {
  std::uint64_t id = 0;
  std::string path;
  std::string key;
  std::vector<AsyncCallback> callbacks;
  bool finished = false;
  SurfacePtr surface;
};

TextureCache* TextureCache::getInstance() {
  if (Renderer* renderer = Renderer::getCurrent()) return &renderer->getTextureCache();
  static TextureCache inert(nullptr);
  return &inert;
}

TextureCache::TextureCache(Renderer* renderer) : renderer_(renderer) {}

TextureCache::~TextureCache() {
  loader_.reset();  // joins the thread before the requests it reports on go away
  pending_.clear();
  removeAllTextures();
}

std::string TextureCache::keyFor(const std::string& path) const {
  std::string full = FileUtils::getInstance()->fullPathForFilename(path);
  return full.empty() ? path : full;
}

Texture2D* TextureCache::upload(SDL_Surface* surface, const std::string& path, const std::string& key) {
  Texture2D* texture = renderer_->createTexture(surface, path);
  if (!texture) return nullptr;
  textures_[key] = RefPtr<Texture2D>::adopt(texture);
  return texture;
}

Texture2D* TextureCache::addImage(const std::string& path) {
  // The deferred path, decoded at once: a PNG then goes straight into the
  // texture where the device allows it.
  Texture2D* texture = addImageDeferred(path);
  if (!texture || texture->getNative()) return texture;
  // Undecodable: nothing is kept, as for any picture that fails.
  textures_.erase(keyFor(path));
  return nullptr;
}

Texture2D* TextureCache::addImageDeferred(const std::string& path) {
  if (!renderer_) {
    WF_LOG_ERROR("render", "cannot load picture '%s': no renderer", path.c_str());
    return nullptr;
  }
  const std::string key = keyFor(path);
  if (auto it = textures_.find(key); it != textures_.end()) return it->second.get();
  std::optional<std::string> data = FileUtils::getInstance()->getDataFromFile(path);
  if (!data) return nullptr;  // FileUtils has named the file
  const std::optional<DeclaredSize> size = pngDeclaredSize(*data);
  if (!size || size->width == 0 || size->height == 0 || size->width > kMaxImageSide ||
      size->height > kMaxImageSide || !pngChunksWithinData(*data)) {
    // Refused or not PNG: decoded (or refused, with its log line) at once.
    SurfacePtr surface = decodeImageBytes(path, *data);
    return surface ? upload(surface.get(), path, key) : nullptr;
  }
  Texture2D* texture = renderer_->createDeferredTexture(path, static_cast<int>(size->width),
                                                        static_cast<int>(size->height), std::move(*data));
  textures_[key] = RefPtr<Texture2D>::adopt(texture);
  return texture;
}

void TextureCache::addImageAsync(const std::string& path, AsyncCallback done) {
  if (!renderer_) {
    WF_LOG_ERROR("render", "cannot load picture '%s': no renderer", path.c_str());
    if (done) done(nullptr);
    return;
  }
  const std::string key = keyFor(path);
  if (auto it = textures_.find(key); it != textures_.end()) {
    RefPtr<Texture2D> keep = it->second;  // the callback may empty the cache
    keep->getNative();  // a deferred picture is wanted now: a loading screen asks
    if (done) done(keep.get());
    return;
  }
  for (auto& request : pending_) {
    if (request->key == key) {
      request->callbacks.push_back(std::move(done));
      return;
    }
  }
  auto request = std::make_unique<PendingRequest>();
  request->id = nextRequestId_++;
  request->path = path;
  request->key = key;
  request->callbacks.push_back(std::move(done));
  if (!loader_) loader_ = std::make_unique<ImageLoader>();
  loader_->request(request->id, path);
  pending_.push_back(std::move(request));
}

void TextureCache::processAsyncCompletions() {
  if (!loader_) return;
  for (ImageLoader::Result& result : loader_->takeFinished()) {
    for (auto& request : pending_) {
      if (request->id == result.id) {
        request->finished = true;
        request->surface = std::move(result.surface);
        break;
      }
    }
  }
  // Take the finished requests off the list before running callbacks: a
  // callback may ask for more pictures.
  std::vector<std::unique_ptr<PendingRequest>> done;
  while (!pending_.empty() && pending_.front()->finished) {
    done.push_back(std::move(pending_.front()));
    pending_.erase(pending_.begin());
  }
  for (auto& request : done) {
    RefPtr<Texture2D> texture;
    if (auto it = textures_.find(request->key); it != textures_.end()) {
      texture = it->second;  // loaded synchronously meanwhile
    } else if (request->surface) {
      texture = upload(request->surface.get(), request->path, request->key);
    }
    request->surface.reset();
    for (AsyncCallback& callback : request->callbacks) {
      if (callback) callback(texture.get());
    }
  }
}

std::size_t TextureCache::getPendingAsyncCount() const { return pending_.size(); }

Texture2D* TextureCache::addSurface(SDL_Surface* surface, const std::string& key) {
  if (!renderer_) {
    WF_LOG_ERROR("render", "cannot make texture '%s': no renderer", key.c_str());
    return nullptr;
  }
  if (!surface) {
    WF_LOG_ERROR("render", "cannot make texture '%s': no picture", key.c_str());
    return nullptr;
  }
  return upload(surface, key, key);
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
  if (auto it = textures_.find(key); it != textures_.end()) return it->second.get();
  if (auto it = textures_.find(keyFor(key)); it != textures_.end()) return it->second.get();
  return nullptr;
}

void TextureCache::removeTexture(Texture2D* texture) {
  if (!texture) return;
  for (auto it = textures_.begin(); it != textures_.end();) {
    it = it->second.get() == texture ? textures_.erase(it) : std::next(it);
  }
}

void TextureCache::removeTextureForKey(const std::string& key) {
  if (textures_.erase(key) == 0) textures_.erase(keyFor(key));
}

void TextureCache::removeUnusedTextures() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    it = it->second->getReferenceCount() == 1 ? textures_.erase(it) : std::next(it);
  }
}

void TextureCache::removeAllTextures() {
  // Released after the map is empty, so a destructor looking at the cache sees it settled.
  std::map<std::string, RefPtr<Texture2D>> old;
  old.swap(textures_);
}

void TextureCache::finishAsyncLoads() {
  processAsyncCompletions();
  while (getPendingAsyncCount() > 0) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    processAsyncCompletions();
  }
  processAsyncCompletions();
}

}  // namespace engine

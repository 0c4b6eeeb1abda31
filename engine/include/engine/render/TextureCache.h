// TextureCache: the pictures a renderer has loaded, by name, so each file is
// decoded and uploaded once. Files decode synchronously or on a loader thread;
// async results are uploaded and handed back on the main thread by
// processAsyncCompletions(), which the frame loop calls every frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

struct SDL_Surface;

namespace engine {

class ImageLoader;
class Renderer;

class TextureCache {
 public:
  using AsyncCallback = std::function<void(Texture2D*)>;

  // The current renderer's cache. Without a current renderer, an inert cache
  // that holds nothing and refuses every load with a log line.
  static TextureCache* getInstance();

  explicit TextureCache(Renderer* renderer);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The picture `path` (a resource name), loaded on first use and kept. Null,
  // with one log line naming the file, when it is missing or undecodable.
  Texture2D* addImage(const std::string& path);
  // The same, but a whole PNG file whose header gives a sane size is only
  // read now and decoded when the texture is first drawn (the file is missing
  // or malformed: logged and null now, as addImage; its data undecodable:
  // logged then, and the texture draws nothing).
  Texture2D* addImageDeferred(const std::string& path);
  // Decodes `path` on the loader thread; `done` runs on the main thread from
  // processAsyncCompletions() with the texture, or with null (logged) when the
  // file cannot be loaded. An already cached picture calls `done` at once,
  // inside this call. Requests for the same file share one decode.
  void addImageAsync(const std::string& path, AsyncCallback done);
  // Uploads finished decodes and runs their callbacks, in request order.
  void processAsyncCompletions();
  // Waits for every queued decode and hands it back: headless runs use it
  // so a load always lands on the same frame and a run replays exactly.
  void finishAsyncLoads();
  // Decodes still queued or running on the loader thread.
  std::size_t getPendingAsyncCount() const;

  // A picture made in memory (text, generated art), cached under `key`;
  // replaces an earlier texture of that key. The surface is not taken over.
  Texture2D* addSurface(SDL_Surface* surface, const std::string& key);

  // The cached texture for a resource name or key, or null.
  Texture2D* getTextureForKey(const std::string& key) const;
  void removeTexture(Texture2D* texture);
  void removeTextureForKey(const std::string& key);
  // Drops every texture nothing but the cache holds.
  void removeUnusedTextures();
  void removeAllTextures();
  std::size_t getTextureCount() const { return textures_.size(); }

 private:
  struct PendingRequest;
  // The key a resource name is cached under: its full path, or the name
  // itself when it resolves to no file.
  std::string keyFor(const std::string& path) const;
  Texture2D* upload(SDL_Surface* surface, const std::string& path, const std::string& key);

  Renderer* renderer_;  // null for the inert cache
  std::map<std::string, RefPtr<Texture2D>> textures_;
  std::vector<std::unique_ptr<PendingRequest>> pending_;  // in request order
  std::unique_ptr<ImageLoader> loader_;                   // started on first async request
  std::uint64_t nextRequestId_ = 1;
};

}  // namespace engine

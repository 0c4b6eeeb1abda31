// Texture2D: one picture uploaded to a renderer, with its size in pixels. A
// texture belongs to the renderer that was current when it was made; when that
// renderer goes away first, the texture stays a valid object that draws nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/Ref.h"
#include "engine/math/Size.h"

struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class Renderer;
class TextureLook;

class Texture2D : public Ref {
 public:
  // Uploads `surface` (any pixel format; not taken over) to the current
  // renderer. Null, with a log line naming `path`, when there is no current
  // renderer or the upload fails. Returned autoreleased.
  static Texture2D* createWithSurface(SDL_Surface* surface, const std::string& path);
  ~Texture2D() override;

  int getPixelsWide() const { return width_; }
  int getPixelsHigh() const { return height_; }
  // One pixel is one design point.
  Size getContentSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
  // The resource name (or cache key) the texture was made from.
  const std::string& getPath() const { return path_; }
  // The renderer-side handle; null once the owning renderer is gone (or when
  // a deferred picture failed to decode). Its tint and blend mode are the
  // renderer's: it sets them only when they change. A deferred picture
  // (Renderer::createDeferredTexture) is decoded and uploaded here, once.
  SDL_Texture* getNative() const {
    if (deferred_) loadDeferred();
    return native_;
  }
  Renderer* getOwner() const { return owner_; }
  // Differs between any two textures one renderer has made (an address may be
  // reused); the frame cache tells pictures apart by it.
  std::uint64_t getSerial() const { return serial_; }

  // Whether every texel of the region x, y, w, h is opaque (measured at
  // upload; a deferred picture is decoded first); false when unknown.
  bool isOpaqueRegion(int x, int y, int w, int h) const;

  // Filtering when scaled: linear (the default) or nearest.
  void setAntiAliasTexParameters();
  void setAliasTexParameters();
  bool isAntiAliased() const { return antiAliased_; }

 private:
  friend class Renderer;
  Texture2D() = default;
  // Called by the owning renderer as it shuts down.
  void detachFromRenderer();
  // Decodes and uploads the deferred picture; a failure is logged, naming the file.
  void loadDeferred() const;

  SDL_Texture* native_ = nullptr;
  Renderer* owner_ = nullptr;
  int width_ = 0, height_ = 0;
  std::uint64_t serial_ = 0;
  // The tint (RGBA) and blend mode last set on the native texture: a run of
  // quads from one picture sets them once, not once a quad.
  mutable std::uint32_t nativeTint_ = 0xffffffffu;
  mutable int nativeBlend_ = 1;  // SDL_BLENDMODE_BLEND, as uploads start
  bool antiAliased_ = true;
  std::string path_;
  std::unique_ptr<TextureLook> look_;  // measured at upload; the renderer's fast paths read it
  mutable std::unique_ptr<std::string> deferred_;  // the picture file's bytes until first use
};

}  // namespace engine

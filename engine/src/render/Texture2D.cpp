// Texture2D: upload through the owning renderer, and the filtering switch.
#include "engine/render/Texture2D.h"

#include <SDL.h>

#include "engine/base/Log.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/Renderer.h"
#include "render/TextureLook.h"

namespace engine {

static_assert(SDL_BLENDMODE_BLEND == 1, "Texture2D::nativeBlend_ starts as the blend uploads get");

Texture2D* Texture2D::createWithSurface(SDL_Surface* surface, const std::string& path) {
  Renderer* renderer = Renderer::getCurrent();
  if (!renderer) {
    WF_LOG_ERROR("render", "cannot make texture '%s': no renderer", path.c_str());
    return nullptr;
  }
  Texture2D* texture = renderer->createTexture(surface, path);
  if (texture) texture->autorelease();
  return texture;
}

Texture2D::~Texture2D() {
  if (owner_) owner_->forgetTexture(this);
  detachFromRenderer();
}

void Texture2D::loadDeferred() const {
  const std::unique_ptr<std::string> bytes = std::move(deferred_);
  if (!owner_) return;
  // Its picture was fixed when the texture was made; only the upload is late.
  auto& self = const_cast<Texture2D&>(*this);
  if (owner_->decodeInPlace(self, *bytes).has_value()) return;  // done, or failed and logged
  SurfacePtr surface = decodeImageBytes(path_, *bytes);  // logs a failure with the file's name
  if (surface) owner_->uploadInto(self, surface.get());
}

void Texture2D::detachFromRenderer() {
  if (native_) SDL_DestroyTexture(native_);
  native_ = nullptr;
  owner_ = nullptr;
}

bool Texture2D::isOpaqueRegion(int x, int y, int w, int h) const {
  getNative();  // a deferred picture is measured as it is decoded
  return look_ && w > 0 && h > 0 && x >= 0 && y >= 0 && x + w <= width_ && y + h <= height_ &&
         look_->region(x, y, w, h).opaque;
}

void Texture2D::setAntiAliasTexParameters() {
  antiAliased_ = true;
  if (native_) SDL_SetTextureScaleMode(native_, SDL_ScaleModeLinear);
}

void Texture2D::setAliasTexParameters() {
  antiAliased_ = false;
  if (native_) SDL_SetTextureScaleMode(native_, SDL_ScaleModeNearest);
}

}  // namespace engine

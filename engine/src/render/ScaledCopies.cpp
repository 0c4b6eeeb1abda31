// ScaledCopies: the region wrapped as a surface over the kept texels,
// stretched by SDL_SoftStretchLinear (what SDL's scaled copy runs) and
// uploaded once.
#include "render/ScaledCopies.h"

#include <SDL.h>

#include "engine/render/Texture2D.h"
#include "render/TextureLook.h"

namespace engine {

// Stretched and tinted copies of texture regions are built on the CPU, uploaded as SDL textures
// and kept for reuse under a key of texture address, region, target size and tint. copyOf()
// returns a stored copy or makes one, while clear() and forget() destroy them. The cache owns
// every texture it returns, so callers must not destroy one or hold it past a call that may drop
// it. texels_ tracks the total size of the stored copies and has to change with the map.
std::size_t ScaledCopies::KeyHash::operator()(const Key& k) const {
  std::size_t h = std::hash<const void*>()(k.texture);
  for (int v : {k.x, k.y, k.w, k.h, k.width, k.height}) h = h * 1'000'003u ^ static_cast<std::size_t>(v);
  return h * 1'000'003u ^ k.tint;
}

// SDL_DestroyRenderer frees its textures too, so this object has to go before its renderer does.
ScaledCopies::~ScaledCopies() { clear(); }

void ScaledCopies::clear() {
  for (auto& [key, native] : copies_) SDL_DestroyTexture(native);
  copies_.clear();
  texels_ = 0;
}

// Keys hold a bare address, so this must run before a texture's memory can be reused; otherwise a
// new texture there could match old copies.
void ScaledCopies::forget(const Texture2D* texture) {
  for (auto it = copies_.begin(); it != copies_.end();) {
    if (it->first.texture == texture) {
      SDL_DestroyTexture(it->second);
      texels_ -= static_cast<std::size_t>(it->first.width) * static_cast<std::size_t>(it->first.height);
      it = copies_.erase(it);
    } else {
      ++it;
    }
  }
}

SDL_Texture* ScaledCopies::copyOf(const Texture2D& texture, const TextureLook& look, int x, int y, int w, int h,
                                  int width, int height, std::uint32_t tint) {
  const std::uint32_t* texels = look.pixels();
  if (!texels || w <= 0 || h <= 0 || width <= 0 || height <= 0 || x < 0 || y < 0 || x + w > look.width() ||
      y + h > look.height() || width * height > kMaxTexels || w * h > kMaxTexels)
    return nullptr;
  // The top byte of the tint is masked off, so 0xff00ff00 and 0x0000ff00 share one copy.
  const Key key{&texture, x, y, w, h, width, height, tint & 0xffffffu};
  if (auto found = copies_.find(key); found != copies_.end()) return found->second;
  const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // Reaching a limit empties the whole cache, so pointers from earlier calls are dead afterwards.
  if (copies_.size() >= kMaxCopies || texels_ + size > kMaxTotalTexels) clear();

  // The region as SDL sees it: a surface over the texels, its rect the region.
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(texels), look.width(),
                                                           look.height(), 32, look.width() * 4,
                                                           SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Texture* native = nullptr;
  const SDL_Rect region{x, y, w, h};
  if (source && scaled && SDL_SoftStretchLinear(source, &region, scaled, nullptr) == 0) {
    if (key.tint != 0xffffffu) {
      const auto mod = [](std::uint32_t texel, int shift, std::uint32_t by) {
        // A channel of 200 with tint 128 becomes 200 * 128 / 255 = 100, and tint 255 leaves it
        // unchanged.
        return (((texel >> shift) & 0xffu) * by / 255u) << shift;
      };
      const std::uint32_t r = key.tint >> 16, g = (key.tint >> 8) & 0xffu, b = key.tint & 0xffu;
      for (int row = 0; row < height; ++row) {
        // Rows advance by pitch in bytes, which may exceed width * 4.
        auto* p = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(scaled->pixels) + row * scaled->pitch);
        for (int col = 0; col < width; ++col)
          p[col] = (p[col] & 0xff000000u) | mod(p[col], 16, r) | mod(p[col], 8, g) | mod(p[col], 0, b);
      }
    }
    native = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
    if (native && SDL_UpdateTexture(native, nullptr, scaled->pixels, scaled->pitch) != 0) {
      SDL_DestroyTexture(native);
      native = nullptr;
    }
  }
  if (scaled) SDL_FreeSurface(scaled);
  // This frees only the surface wrapper; the texels still belong to look.
  if (source) SDL_FreeSurface(source);
  // Failures are not stored, so the next request tries again.
  if (!native) return nullptr;
  SDL_SetTextureScaleMode(native, SDL_ScaleModeNearest);  // always drawn 1:1
  copies_.emplace(key, native);
  texels_ += size;
  return native;
}

}  // namespace engine

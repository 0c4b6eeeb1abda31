// TintedCopies: one copy per tinted picture, re-tinted in place when its tint
// changes, with the texels modulated as SDL modulates them.
#include "render/TintedCopies.h"

#include <SDL.h>

#include <vector>

#include "engine/render/Texture2D.h"
#include "render/TextureLook.h"

namespace engine {

// Keeps one tinted SDL texture per source, keyed by the source's address. A request returns the
// stored copy while the tint matches and otherwise rewrites it, up to a limit. The copies belong
// to this object, which must be destroyed before the SDL renderer, as that frees its own textures.
TintedCopies::~TintedCopies() {
  for (auto& [texture, copy] : copies_) {
    if (copy.native) SDL_DestroyTexture(copy.native);
  }
}

// Without this, a new texture at the same address could be given the old picture's copy.
void TintedCopies::forget(const Texture2D* texture) {
  auto it = copies_.find(texture);
  if (it == copies_.end()) return;
  if (it->second.native) SDL_DestroyTexture(it->second.native);
  copies_.erase(it);
}

SDL_Texture* TintedCopies::copyOf(const Texture2D& texture, const TextureLook& look, const Color4B& tint) {
  const int w = look.width(), h = look.height();
  const std::uint32_t* texels = look.pixels();
  if (!texels || w <= 0 || h <= 0 || w * h > kMaxTexels || !texture.getNative()) return nullptr;
  // Opacity stays out of the key, so a fade alone causes no re-tint.
  const std::uint32_t packed = static_cast<std::uint32_t>(tint.r) << 16 | static_cast<std::uint32_t>(tint.g) << 8 | tint.b;
  Copy& copy = copies_[&texture];
  if (copy.native && copy.tint == packed) return copy.native;
  // Tested after the match, so the eighth tint is still served from its copy while a ninth gets
  // null.
  if (copy.retints >= kMaxRetints) return nullptr;
  ++copy.retints;
  if (!copy.native) {
    copy.native = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!copy.native) {
      copy.retints = kMaxRetints;  // the device refuses: drawn modulated from now on
      return nullptr;
    }
    SDL_ScaleMode mode = SDL_ScaleModeLinear;
    SDL_GetTextureScaleMode(texture.getNative(), &mode);
    SDL_SetTextureScaleMode(copy.native, mode);
    SDL_SetTextureBlendMode(copy.native, SDL_BLENDMODE_BLEND);
  }
  std::vector<std::uint32_t> tinted(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  // Divides without rounding, unlike modulate(): 100 under 129 gives 50 here, 51 there.
  const auto mod = [](std::uint32_t texel, int shift, std::uint32_t by) {
    return (((texel >> shift) & 0xffu) * by / 255u) << shift;
  };
  for (std::size_t i = 0; i < tinted.size(); ++i) {
    const std::uint32_t t = texels[i];
    tinted[i] = (t & 0xff000000u) | mod(t, 16, tint.r) | mod(t, 8, tint.g) | mod(t, 0, tint.b);
  }
  SDL_UpdateTexture(copy.native, nullptr, tinted.data(), w * 4);
  copy.tint = packed;
  return copy.native;
}

}  // namespace engine

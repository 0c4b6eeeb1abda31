// TintedCopies: pictures drawn under one steady colour tint (a label's text
// colour) kept as copies with the tint worked into their texels. SDL's
// software renderer blends a colour-modulated copy through its generic
// per-texel blitter, several times dearer than the plain blended copy a
// pre-tinted picture takes. Within 2 of 255 per channel of the modulated
// copy (the two blitters round the blend differently).
#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/math/Color.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Texture2D;
class TextureLook;

class TintedCopies {
 public:
  explicit TintedCopies(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~TintedCopies();
  TintedCopies(const TintedCopies&) = delete;
  TintedCopies& operator=(const TintedCopies&) = delete;

  // `texture` (whose look is `look`) with `tint`'s colour worked in, or null
  // when its texels are not kept, it is large, or its tint keeps changing.
  SDL_Texture* copyOf(const Texture2D& texture, const TextureLook& look, const Color4B& tint);
  // The texture is going away.
  void forget(const Texture2D* texture);

 private:
  static constexpr int kMaxTexels = 512 * 512;
  // A tint that has changed this often is an animation: drawn modulated.
  static constexpr int kMaxRetints = 8;

  struct Copy {
    std::uint32_t tint = 0;
    SDL_Texture* native = nullptr;
    int retints = 0;
  };
  SDL_Renderer* renderer_;
  std::unordered_map<const Texture2D*, Copy> copies_;
};

}  // namespace engine

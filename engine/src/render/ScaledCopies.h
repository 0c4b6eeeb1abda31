// ScaledCopies: regions of pictures drawn stretched or shrunk to the same
// size frame after frame (interface pictures on a window larger than the
// design) kept as copies already scaled by SDL's own linear stretch. SDL's
// software renderer makes two scratch pictures for every filtered, blended
// scaled copy; a copy of the stretched texels blended 1:1 gives the same
// pixels without them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Texture2D;
class TextureLook;

class ScaledCopies {
 public:
  explicit ScaledCopies(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~ScaledCopies();
  ScaledCopies(const ScaledCopies&) = delete;
  ScaledCopies& operator=(const ScaledCopies&) = delete;

  // The region x, y, w, h of `texture` (whose look is `look`) stretched to
  // width x height, with the colour `tint` (0xRRGGBB) worked in as SDL
  // modulates texels (white: none); null when its texels are not kept or it
  // is large. A worked-in tint blends within 2 of 255 of SDL's modulated copy.
  SDL_Texture* copyOf(const Texture2D& texture, const TextureLook& look, int x, int y, int w, int h, int width,
                      int height, std::uint32_t tint);
  // The texture is going away.
  void forget(const Texture2D* texture);

 private:
  static constexpr int kMaxTexels = 256 * 256;
  // More than this many copies, or texels (16 MB), at once (an animated
  // scale makes a new copy every frame): all are dropped and made again as
  // they are drawn.
  static constexpr std::size_t kMaxCopies = 256;
  static constexpr std::size_t kMaxTotalTexels = 4u * 1024u * 1024u;

  struct Key {
    const Texture2D* texture;
    int x, y, w, h, width, height;
    std::uint32_t tint;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  void clear();

  SDL_Renderer* renderer_;
  std::unordered_map<Key, SDL_Texture*, KeyHash> copies_;
  std::size_t texels_ = 0;  // held by the copies
};

}  // namespace engine

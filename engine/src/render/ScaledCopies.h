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
  // width x height, or null when its texels are not kept or it is large.
  SDL_Texture* copyOf(const Texture2D& texture, const TextureLook& look, int x, int y, int w, int h, int width,
                      int height);
  // The texture is going away.
  void forget(const Texture2D* texture);

 private:
  static constexpr int kMaxTexels = 256 * 256;
  // More than this many copies at once (an animated scale makes a new one
  // every frame): all are dropped and made again as they are drawn.
  static constexpr std::size_t kMaxCopies = 256;

  struct Key {
    const Texture2D* texture;
    int x, y, w, h, width, height;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  void clear();

  SDL_Renderer* renderer_;
  std::unordered_map<Key, SDL_Texture*, KeyHash> copies_;
};

}  // namespace engine

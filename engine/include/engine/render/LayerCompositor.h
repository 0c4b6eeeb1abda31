// LayerCompositor: the renderer's offscreen layers for stencil clipping. A
// layer is a target-sized render texture; a finished layer is either kept as
// a mask or composed onto what lies below through a mask. The masking is a
// per-pixel alpha threshold, which blend modes cannot express, so it is done
// on the CPU: both layers are read back, combined, and the result drawn as
// one full-target picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

struct SDL_Texture;

namespace engine {

class Renderer;

class LayerCompositor {
 public:
  explicit LayerCompositor(Renderer& renderer);
  ~LayerCompositor();
  LayerCompositor(const LayerCompositor&) = delete;
  LayerCompositor& operator=(const LayerCompositor&) = delete;

  void begin();
  int endAsMask();
  void endMasked(int mask, bool inverted, float alphaThreshold);
  // End of frame: drops layers left open (logged) and masks never used.
  void unwind();
  std::size_t getDepth() const { return open_.size(); }
  // Releases every pooled texture (the target size changed).
  void releasePool();

  // Keeps layer pixels where the mask's alpha passes the test and turns the
  // layer's premultiplied colour (what blending onto transparent leaves)
  // back into straight alpha for an ordinary blend. ARGB8888, same sizes.
  static void composeMasked(std::uint32_t* layer, const std::uint32_t* mask, std::size_t count, bool inverted,
                            float alphaThreshold);

 private:
  SDL_Texture* takeTexture(int access);
  void giveBack(SDL_Texture* texture);
  // Targets the innermost open layer, or the renderer's own target.
  void retarget();
  bool readTexture(SDL_Texture* texture, std::vector<std::uint32_t>& pixels);

  Renderer& renderer_;
  std::vector<SDL_Texture*> open_;         // innermost last
  std::map<int, SDL_Texture*> masks_;      // by handle
  std::vector<SDL_Texture*> targetPool_;   // target-access textures to reuse
  SDL_Texture* composed_ = nullptr;        // streaming picture of the last composition
  int nextMask_ = 1;
  std::vector<std::uint32_t> layerPixels_, maskPixels_;
};

}  // namespace engine

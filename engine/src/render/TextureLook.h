// TextureLook: what a texture's pixels look like, measured once at upload so
// the renderer can pick a cheaper path per draw: which regions are fully
// opaque (a copy needs no blending) and which are one flat colour (a stretch
// is a fill). Regions are answered conservatively and remembered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

struct SDL_Surface;

namespace engine {

class TextureLook {
 public:
  struct Region {
    bool opaque = false;   // every texel has alpha 255
    bool uniform = false;  // every texel is `colour` (known for pictures up to kKeptTexels)
    std::uint32_t colour = 0;  // ARGB8888
    // Each row holds one colour (the columns are alike), or each column does;
    // known where `uniform` is.
    bool sameAlongX = false, sameAlongY = false;
  };

  // `argb` holds ARGB8888 pixels.
  explicit TextureLook(const SDL_Surface& argb);
  // A picture drawn on the device (a canvas): known to be opaque throughout,
  // or else taken as translucent everywhere.
  TextureLook(int width, int height, bool opaque);

  int width() const { return width_; }
  int height() const { return height_; }
  // The texels (ARGB8888 rows) where they are kept, else null.
  const std::uint32_t* pixels() const { return pixels_.empty() ? nullptr : pixels_.data(); }

  // The region x, y, w, h in texels (clamped to the picture).
  const Region& region(int x, int y, int w, int h) const {
    // Most sprites draw their whole picture: answered here, without a call.
    if (x == 0 && y == 0 && w == width_ && h == height_) return whole_;
    return regionOf(x, y, w, h);
  }

 private:
  // Pictures up to this many texels keep their pixels for the flat-colour
  // test: interface sheets too, whose flat pieces (a dialog's dimming mask, a
  // panel's plain centre) are the largest stretches on a screen.
  static constexpr int kKeptTexels = 1024 * 1024;
  // Opacity is kept per run of this many columns in each row.
  static constexpr int kBlock = 8;
  static constexpr std::size_t kRememberedRegions = 4096;

  const Region& regionOf(int x, int y, int w, int h) const;
  Region measure(int x, int y, int w, int h) const;

  int width_ = 0, height_ = 0, blocksPerRow_ = 0;
  Region whole_;
  std::vector<std::uint8_t> translucent_;  // per row and block: 1 when a texel has alpha < 255
  std::vector<std::uint32_t> pixels_;      // pictures up to kKeptTexels only
  mutable std::unordered_map<std::uint64_t, Region> regions_;
};

}  // namespace engine

// TextureLook: the per-row opacity map, the kept pixels of all but the largest pictures,
// and the remembered answers per region.
#include "render/TextureLook.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

TextureLook::TextureLook(const SDL_Surface& argb) : width_(argb.w), height_(argb.h) {
  if (width_ <= 0 || height_ <= 0) return;
  blocksPerRow_ = (width_ + kBlock - 1) / kBlock;
  translucent_.assign(static_cast<std::size_t>(blocksPerRow_) * static_cast<std::size_t>(height_), 0);
  const bool keep = width_ * height_ <= kKeptTexels;
  if (keep) pixels_.reserve(static_cast<std::size_t>(width_ * height_));
  for (int y = 0; y < height_; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb.pixels) +
                                                             static_cast<std::ptrdiff_t>(y) * argb.pitch);
    std::uint8_t* flags = translucent_.data() + static_cast<std::size_t>(y * blocksPerRow_);
    // A block is opaque when the AND of its texels keeps alpha 255: no
    // branch per texel (this runs over every picture at load).
    static_assert(kBlock == 8);
    const int whole = width_ / kBlock;
    for (int b = 0; b < whole; ++b) {
      const std::uint32_t* t = row + b * kBlock;
      const std::uint32_t all = (t[0] & t[1]) & (t[2] & t[3]) & (t[4] & t[5]) & (t[6] & t[7]);
      flags[b] = (all >> 24) != 0xffu ? 1 : 0;
    }
    if (whole < blocksPerRow_) {
      std::uint32_t all = 0xffffffffu;
      for (int x = whole * kBlock; x < width_; ++x) all &= row[x];
      flags[whole] = (all >> 24) != 0xffu ? 1 : 0;
    }
    if (keep) pixels_.insert(pixels_.end(), row, row + width_);
  }
  whole_ = measure(0, 0, width_, height_);
}

TextureLook::TextureLook(int width, int height, bool opaque) : width_(width), height_(height) {
  if (width_ <= 0 || height_ <= 0) return;
  blocksPerRow_ = (width_ + kBlock - 1) / kBlock;
  translucent_.assign(static_cast<std::size_t>(blocksPerRow_) * static_cast<std::size_t>(height_), opaque ? 0 : 1);
  whole_ = measure(0, 0, width_, height_);
}

const TextureLook::Region& TextureLook::regionOf(int x, int y, int w, int h) const {
  const int x0 = std::clamp(x, 0, width_), y0 = std::clamp(y, 0, height_);
  const int x1 = std::clamp(x + w, x0, width_), y1 = std::clamp(y + h, y0, height_);
  // Most sprites draw their whole picture: answered without a lookup.
  if (x0 == 0 && y0 == 0 && x1 == width_ && y1 == height_) return whole_;
  const std::uint64_t key = (static_cast<std::uint64_t>(x0) << 48) | (static_cast<std::uint64_t>(y0) << 32) |
                            (static_cast<std::uint64_t>(x1 - x0) << 16) | static_cast<std::uint64_t>(y1 - y0);
  auto found = regions_.find(key);
  if (found == regions_.end()) {
    // Wrapped pieces of a scrolling picture can ask about ever new regions.
    if (regions_.size() >= kRememberedRegions) regions_.clear();
    found = regions_.emplace(key, measure(x0, y0, x1 - x0, y1 - y0)).first;
  }
  return found->second;
}

TextureLook::Region TextureLook::measure(int x, int y, int w, int h) const {
  Region look;
  if (w <= 0 || h <= 0) return look;
  // A block counts wholly, so a region that shares a block with a translucent
  // texel outside it is called translucent: slower, never wrong.
  look.opaque = true;
  for (int row = y; row < y + h && look.opaque; ++row) {
    const std::uint8_t* flags = translucent_.data() + static_cast<std::size_t>(row * blocksPerRow_);
    for (int b = x / kBlock; b <= (x + w - 1) / kBlock; ++b) {
      if (flags[b]) {
        look.opaque = false;
        break;
      }
    }
  }
  if (pixels_.empty()) return look;
  const std::uint32_t first = pixels_[static_cast<std::size_t>(y * width_ + x)];
  look.uniform = true;
  for (int row = y; row < y + h && look.uniform; ++row) {
    const std::uint32_t* p = pixels_.data() + static_cast<std::size_t>(row * width_);
    look.uniform = std::all_of(p + x, p + x + w, [first](std::uint32_t c) { return c == first; });
  }
  look.colour = first;
  look.sameAlongX = look.sameAlongY = true;
  const std::uint32_t* top = pixels_.data() + static_cast<std::size_t>(y * width_ + x);
  for (int row = y; row < y + h && (look.sameAlongX || look.sameAlongY); ++row) {
    const std::uint32_t* p = pixels_.data() + static_cast<std::size_t>(row * width_ + x);
    if (look.sameAlongX) look.sameAlongX = std::all_of(p, p + w, [p](std::uint32_t c) { return c == *p; });
    if (look.sameAlongY) look.sameAlongY = std::equal(p, p + w, top);
  }
  return look;
}

}  // namespace engine

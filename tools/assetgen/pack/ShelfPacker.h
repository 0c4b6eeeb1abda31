// ShelfPacker: lays rectangles out on shelves of one texture, tallest first,
// with a fixed gap around each so linear filtering never bleeds between frames.
#pragma once

#include <optional>
#include <vector>

namespace assetgen {

struct PackSize {
  int width = 0;
  int height = 0;
};

struct PackPosition {
  int x = 0;
  int y = 0;
};

struct PackLayout {
  int width = 0;
  int height = 0;
  std::vector<PackPosition> positions;  // one per input size, in input order
};

// Gap between frames and around the texture's edge, in pixels.
inline constexpr int kPackPadding = 2;
// Larger textures are refused: older GPUs cannot load them.
inline constexpr int kMaxTextureSide = 4096;

// The smallest-area shelf layout over a range of texture widths; nothing when
// the frames do not fit in maxSide x maxSide. Power-of-two sizes are not
// needed by the engine. The same input always gives the same layout.
std::optional<PackLayout> packShelves(const std::vector<PackSize>& sizes,
                                      int padding = kPackPadding, int maxSide = kMaxTextureSide);

}  // namespace assetgen

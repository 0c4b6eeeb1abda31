/*
 * Finds a compact layout by trying many texture widths and keeping the best result. Frames are put
 * in one fixed order, each candidate width is filled shelf by shelf, and the layouts are compared
 * by area. Positions are stored by input index, so the sorting does not show in the result.
 */
#include "assetgen/pack/ShelfPacker.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace assetgen {

namespace {

// One shelf pass at a fixed texture width; nothing when a frame is too wide.
std::optional<PackLayout> shelvesAtWidth(const std::vector<PackSize>& sizes,
                                         const std::vector<size_t>& order, int width, int padding) {
  PackLayout layout;
  layout.width = width;
  layout.positions.resize(sizes.size());
  int x = padding;
  int y = padding;
  int shelfHeight = 0;
  for (size_t index : order) {
    const PackSize& s = sizes[index];
    if (s.width + 2 * padding > width) return std::nullopt;
    // Starts a new shelf when the frame and the gap to its right no longer fit. With width 64 and
    // padding 2, a 30 px frame goes to x 2; a second would need 34 + 30 + 2 = 66, so it wraps.
    if (x + s.width + padding > width) {
      y += shelfHeight + padding;
      x = padding;
      shelfHeight = 0;
    }
    layout.positions[index] = {x, y};
    x += s.width + padding;
    shelfHeight = std::max(shelfHeight, s.height);
  }
  layout.height = y + shelfHeight + padding;
  return layout;
}

}  // namespace

std::optional<PackLayout> packShelves(const std::vector<PackSize>& sizes, int padding, int maxSide) {
  // No frames still gives a valid texture made of padding alone, 4x4 by default.
  if (sizes.empty()) return PackLayout{2 * padding, 2 * padding, {}};
  for (const PackSize& s : sizes)
    if (s.width <= 0 || s.height <= 0) return std::nullopt;

  // Tallest first keeps shelves full; ties by width, then input order, so
  // equal inputs always pack alike.
  std::vector<size_t> order(sizes.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (sizes[a].height != sizes[b].height) return sizes[a].height > sizes[b].height;
    return sizes[a].width > sizes[b].width;
  });

  int64_t area = 0;
  int widest = 0;
  for (const PackSize& s : sizes) {
    // Widened before multiplying, so large frames do not overflow an int.
    area += int64_t{s.width + padding} * (s.height + padding);
    widest = std::max(widest, s.width);
  }
  const int minWidth = widest + 2 * padding;
  // The side of a square holding the padded frames with no waste, used as the centre of the
  // search.
  const int guess = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(area))));

  std::optional<PackLayout> best;
  auto consider = [&](int width) {
    // Narrower than the widest frame cannot work, so small candidates are raised to that width;
    // several may end up the same, which costs only time.
    width = std::clamp(width, minWidth, maxSide);
    std::optional<PackLayout> layout = shelvesAtWidth(sizes, order, width, padding);
    if (!layout || layout->height > maxSide) return;
    const int64_t a = int64_t{layout->width} * layout->height;
    // Smallest area; among equals the squarer one, then the narrower one.
    if (!best) {
      best = std::move(layout);
      return;
    }
    const int64_t bestArea = int64_t{best->width} * best->height;
    const int side = std::max(layout->width, layout->height);
    const int bestSide = std::max(best->width, best->height);
    if (a < bestArea || (a == bestArea && (side < bestSide || (side == bestSide &&
                                                               layout->width < best->width))))
      best = std::move(layout);
  };
  consider(minWidth);
  // Tries 80% to 200% of the guess in steps of 3%: a guess of 100 gives 80, 83, 86 and so on up to
  // 200.
  for (int step = 0; step <= 40; ++step) consider(guess * (80 + step * 3) / 100);
  for (int p = 64; p <= maxSide; p *= 2) consider(p);
  return best;
}

}  // namespace assetgen

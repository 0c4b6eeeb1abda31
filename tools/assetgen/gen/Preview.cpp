/*
 * Turns the frame PNGs kept by an AssetSet into gallery files, enlarging the small ones.
 */
#include "assetgen/gen/Preview.h"

#include <algorithm>

namespace assetgen {

namespace {

constexpr int kPreviewSide = 256;

std::vector<uint8_t> enlarged(const std::vector<uint8_t>& png) {
  const Surface frame = Surface::decodePng(png);
  // Whole-number division: a longest side of 64 gives 4, and 100 gives 2. Anything above 128 gives
  // 1 and returns its original bytes.
  const int scale = std::max(1, kPreviewSide / std::max(frame.width(), frame.height()));
  if (scale == 1) return png;
  Surface big(frame.width() * scale, frame.height() * scale);
  cairo_scale(big.cr(), scale, scale);
  cairo_set_source_surface(big.cr(), frame.image(), 0, 0);
  // The filter belongs to the source pattern, so it must be set after the source and before the
  // paint.
  cairo_pattern_set_filter(cairo_get_source(big.cr()), CAIRO_FILTER_NEAREST);
  cairo_paint(big.cr());
  return big.encodePng();
}

}  // namespace

FileMap previewFrames(const AssetSet& assets) {
  FileMap out;
  for (const auto& [name, png] : assets.framePictures()) out["frames/" + name] = enlarged(png);
  return out;
}

}  // namespace assetgen

// JpegWriter: encodes a finished picture as a baseline JPEG, for the few
// full-screen illustrations the game loads as ".jpg" files. Full-resolution
// colour (no chroma subsampling), so outlines keep clean edges.
#pragma once

#include <cstdint>
#include <vector>

#include "assetgen/core/Surface.h"

namespace assetgen {

// Opaque pictures expected: transparent pixels come out as their colour over
// black. `quality` 1..100 (clamped) scales the standard quantisation tables.
// The same pixels always give the same bytes.
std::vector<uint8_t> encodeJpeg(const Surface& picture, int quality = 90);

}  // namespace assetgen

// PngFile: PNG pictures through libpng — decoding straight into ARGB8888
// surfaces (the layout every texture upload wants, so no second conversion)
// and writing opaque screenshots.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/render/ImageDecoder.h"

namespace engine {

// Where a decode writes its ARGB8888 rows: given the picture's size, the
// first row and (in `pitch`) the bytes from one row to the next, or null.
using PixelTarget = std::function<std::uint8_t*(int width, int height, int& pitch)>;

// Decodes `data` into the rows `target` gives; false with libpng's reason in
// `error` (the target's rows may then hold part of the picture).
bool decodePngInto(std::string_view data, const PixelTarget& target, std::string& error);

// R, G, B, A bytes to ARGB8888 pixels, in place.
void argbFromRgba(std::uint8_t* row, std::uint32_t width);
// R, G, B bytes from `rgb` (the same buffer at or after `row`, or another) to
// opaque ARGB8888 pixels in `row`.
void argbFromRgb(std::uint8_t* row, const std::uint8_t* rgb, std::uint32_t width);

// The picture in `data`, or null with libpng's reason in `error`.
SurfacePtr decodePng(std::string_view data, std::string& error);

// Writes `width` x `height` ARGB8888 pixels (alpha ignored) as an RGB PNG;
// false with the reason in `error`.
bool writeOpaquePng(const std::string& path, const std::uint32_t* pixels, int width, int height, std::string& error);

}  // namespace engine

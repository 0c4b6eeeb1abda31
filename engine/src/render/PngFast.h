// PngFast: the quick way through the PNG files the game ships — 8-bit RGB
// or RGBA, not interlaced, no colour key. The image data is inflated in one
// go by libdeflate (several times quicker than zlib's streaming inflate, the
// larger part of start-up's picture decoding), then unfiltered and turned
// into ARGB8888 rows. Any other PNG is left to libpng.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "render/PngFile.h"

namespace engine {

// Null when `data` is not such a PNG (the caller uses libpng); else whether
// it decoded into `target`, with the reason in `error` when not.
std::optional<bool> decodeSimplePng(std::string_view data, const PixelTarget& target, std::string& error);

}  // namespace engine

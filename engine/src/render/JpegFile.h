// JpegFile: JPEG pictures through libjpeg-turbo, decoded straight into
// ARGB8888 surfaces.
#pragma once

#include <string>
#include <string_view>

#include "engine/render/ImageDecoder.h"

namespace engine {

// The picture in `data`, or null with libjpeg's reason in `error`.
SurfacePtr decodeJpeg(std::string_view data, std::string& error);

}  // namespace engine

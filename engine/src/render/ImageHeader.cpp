// PNG header reading: the signature, then the IHDR chunk's two big-endian sizes.
#include "render/ImageHeader.h"

namespace engine {
namespace {

constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);

std::uint32_t bigEndian32(std::string_view data, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(data[at + i]);
  return v;
}

}  // namespace

std::optional<DeclaredSize> pngDeclaredSize(std::string_view data) {
  // Signature (8), chunk length (4), "IHDR" (4), width (4), height (4).
  if (data.size() < 24 || data.substr(0, 8) != kPngSignature || data.substr(12, 4) != "IHDR") return std::nullopt;
  return DeclaredSize{bigEndian32(data, 16), bigEndian32(data, 20)};
}

bool pngChunksWithinData(std::string_view data) {
  if (data.size() < 8 || data.substr(0, 8) != kPngSignature) return false;
  std::size_t at = 8;
  // Length, type, the data, check sum.
  while (data.size() - at >= 12) {
    const std::uint64_t length = bigEndian32(data, at);
    const std::string_view type = data.substr(at + 4, 4);
    if (length > data.size() - at - 12) return false;
    at += 12 + static_cast<std::size_t>(length);
    if (type == "IEND") return true;
  }
  return false;
}

}  // namespace engine

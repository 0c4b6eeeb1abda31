// ImageHeader: the picture size a file declares in its header, read before
// any decoding, so a tiny file claiming a huge picture is refused up front.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

struct DeclaredSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The largest picture the game decodes: far beyond any texture it draws
// (its largest is a screen), well below what would exhaust memory.
inline constexpr std::uint32_t kMaxImageSide = 8192;

// The width and height of a PNG's header chunk; nullopt when `data` is no PNG.
std::optional<DeclaredSize> pngDeclaredSize(std::string_view data);

// Whether a PNG's chunks, each with its length, type and check sum, lie
// wholly inside `data` up to the closing "IEND". The decoder the game uses
// does not notice a read past the end of its input and may then loop for
// ever, so a file that fails this is never handed to it.
bool pngChunksWithinData(std::string_view data);

}  // namespace engine

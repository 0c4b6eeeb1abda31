// libFuzzer: the TMX reader must refuse, never crash. External tilesets come
// from a reader that knows one small .tsx, so that path is reached too.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/formats/TileMap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (engine::log::setLevel(engine::LogLevel::Error), true);
  (void)quiet;
  const engine::FormatFileReader reader = [](const std::string& path) -> std::optional<std::string> {
    if (path.size() < 4 || path.compare(path.size() - 4, 4, ".tsx") != 0) return std::nullopt;
    return std::string(
        "<?xml version=\"1.0\"?><tileset version=\"1.10\" name=\"t\" tilewidth=\"32\" tileheight=\"32\" "
        "tilecount=\"4\" columns=\"2\"><image source=\"t.png\" width=\"64\" height=\"64\"/></tileset>");
  };
  (void)engine::parseTileMap(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz/map.tmx", reader);
  return 0;
}

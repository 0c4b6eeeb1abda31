// libFuzzer: the sprite-sheet reader must refuse, never crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/formats/SpriteSheet.h"

// Parses each input in place under a fixed sheet name and discards the result; the log level is
// raised once, on the first input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (engine::log::setLevel(engine::LogLevel::Error), true);
  (void)quiet;
  (void)engine::parseSpriteSheet(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz/sheet.plist");
  return 0;
}

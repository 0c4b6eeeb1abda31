// libFuzzer: the particle-description reader must refuse, never crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/formats/ParticleDef.h"

// Passes the raw bytes to the particle reader as a view, with no copy and no terminating zero, and
// ignores whatever comes back.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (engine::log::setLevel(engine::LogLevel::Error), true);
  (void)quiet;
  (void)engine::parseParticleDef(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz/fx.plist");
  return 0;
}

// libFuzzer: the XML property-list reader must refuse, never crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/formats/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (engine::log::setLevel(engine::LogLevel::Error), true);
  (void)quiet;
  (void)engine::parsePropertyList(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}

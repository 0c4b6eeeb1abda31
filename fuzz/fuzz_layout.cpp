// libFuzzer: the layout-file reader refuses with a reason or gives a widget
// tree, never crashes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/ui/LayoutParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (engine::log::setSink([](engine::LogLevel, const std::string&, const std::string&) {}), true);
  (void)quiet;
  (void)engine::ui::parseLayoutFile(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}

// libFuzzer: any settings file loads, drops what it must or is set aside,
// and what then loads is written back and reads the same.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (engine::log::setSink([](engine::LogLevel, const std::string&, const std::string&) {}), true);
  (void)quiet;
  namespace fs = std::filesystem;
  static const fs::path dir = [] {
    // Memory-backed where there is one: every write is synced.
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path d = base / ("wf-fuzz-settings-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string path = (dir / "settings.json").string();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  {
    engine::UserDefault store(path);
    const std::string profile = store.getStringForKey("userData");
    const int width = store.getIntegerForKey("width", -1);
    if (!store.setBoolForKey("fuzzed", true)) return 0;
    engine::UserDefault again(path);
    if (again.getStringForKey("userData") != profile || again.getIntegerForKey("width", -1) != width ||
        !again.getBoolForKey("fuzzed"))
      __builtin_trap();
  }
  return 0;
}

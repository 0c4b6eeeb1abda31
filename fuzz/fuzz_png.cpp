// libFuzzer: any picture file goes through the game's image loader: it is
// refused (too large, not a picture) or decoded, never a crash or a huge
// allocation.
#include <unistd.h>

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/ImageDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  static const fs::path dir = [] {
    engine::log::setSink([](engine::LogLevel, const std::string&, const std::string&) {});
    fs::path d = fs::temp_directory_path() / ("wf-fuzz-png-" + std::to_string(::getpid()));
    fs::create_directories(d);
    engine::FileUtils::getInstance()->setResourceRoot(d.string());
    return d;
  }();
  std::ofstream(dir / "picture.png", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  const engine::SurfacePtr surface = engine::decodeImageFile("picture.png");
  if (surface && (surface->w <= 0 || surface->h <= 0)) __builtin_trap();
  return 0;
}

// GpuDevice: a look at the device directory, no driver loaded.
#include "engine/platform/GpuDevice.h"

#include <filesystem>

namespace engine {

bool gpuDevicePresent(const std::string& devRoot) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path root(devRoot);
  if (fs::exists(root / "nvidiactl", ec)) return true;
  fs::directory_iterator dri(root / "dri", ec);
  return !ec && dri != fs::directory_iterator();
}

}  // namespace engine

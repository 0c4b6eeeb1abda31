// GpuDevice: whether the machine shows a graphics device that a GL driver
// could draw with. Without one, SDL's "accelerated" renderer is a software
// GL rasteriser, dearer to start and to draw with than SDL's own software
// renderer, so the window draws in software.
#pragma once

#include <string>

namespace engine {

// True when `devRoot` (normally "/dev") holds a DRM node ("dri/*") or the
// NVIDIA control device ("nvidiactl").
bool gpuDevicePresent(const std::string& devRoot = "/dev");

}  // namespace engine

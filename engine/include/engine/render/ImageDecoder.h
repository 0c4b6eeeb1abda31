// ImageDecoder: turns a picture file (PNG or JPEG) into an ARGB8888
// SDL surface. Safe on the loader thread: it only reads through FileUtils.
#pragma once

#include <memory>
#include <string>

struct SDL_Surface;

namespace engine {

struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const;
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The decoded picture `name` (a resource name), or null with one log line
// naming the file when it is missing, refused or undecodable.
SurfacePtr decodeImageFile(const std::string& name);
// The same for the bytes of the file `name`, already read.
SurfacePtr decodeImageBytes(const std::string& name, const std::string& data);

}  // namespace engine

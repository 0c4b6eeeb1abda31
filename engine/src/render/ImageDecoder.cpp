// ImageDecoder: whole-file read through FileUtils, then SDL_image.
#include "engine/render/ImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

void SurfaceDeleter::operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }

SurfacePtr decodeImageFile(const std::string& name) {
  std::optional<std::string> data = FileUtils::getInstance()->getDataFromFile(name);
  if (!data) return nullptr;  // FileUtils has named the file
  if (data->empty()) {
    WF_LOG_ERROR("render", "picture '%s' is empty", name.c_str());
    return nullptr;
  }
  SDL_RWops* stream = SDL_RWFromConstMem(data->data(), static_cast<int>(data->size()));
  SurfacePtr surface(stream ? IMG_Load_RW(stream, 1) : nullptr);
  if (!surface) WF_LOG_ERROR("render", "picture '%s' cannot be decoded: %s", name.c_str(), IMG_GetError());
  return surface;
}

}  // namespace engine

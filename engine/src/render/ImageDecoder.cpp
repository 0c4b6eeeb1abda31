// ImageDecoder: whole-file read through FileUtils, then SDL_image.
#include "engine/render/ImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cctype>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "render/ImageHeader.h"

namespace engine {
namespace {

enum class PictureKind { Png, Jpeg, Other };

PictureKind kindOfName(const std::string& name) {
  const auto dot = name.find_last_of('.');
  if (dot == std::string::npos) return PictureKind::Other;
  std::string ext = name.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == "png") return PictureKind::Png;
  if (ext == "jpg" || ext == "jpeg") return PictureKind::Jpeg;
  return PictureKind::Other;
}

}  // namespace

void SurfaceDeleter::operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }

SurfacePtr decodeImageFile(const std::string& name) {
  std::optional<std::string> data = FileUtils::getInstance()->getDataFromFile(name);
  if (!data) return nullptr;  // FileUtils has named the file
  if (data->empty()) {
    WF_LOG_ERROR("render", "picture '%s' is empty", name.c_str());
    return nullptr;
  }
  if (const auto size = pngDeclaredSize(*data);
      size && (size->width > kMaxImageSide || size->height > kMaxImageSide)) {
    WF_LOG_ERROR("render", "picture '%s' declares %ux%u pixels, more than %u a side; not decoded", name.c_str(),
                 size->width, size->height, kMaxImageSide);
    return nullptr;
  }
  const PictureKind kind = kindOfName(name);
  if (kind == PictureKind::Png && !pngChunksWithinData(*data)) {
    WF_LOG_ERROR("render", "picture '%s' is not a whole PNG file; not decoded", name.c_str());
    return nullptr;
  }
  SDL_RWops* stream = SDL_RWFromConstMem(data->data(), static_cast<int>(data->size()));
  // The game's pictures are PNG and JPEG: a file named so is decoded by that
  // decoder alone, never handed to whichever one the content looks like.
  SDL_Surface* decoded = nullptr;
  if (stream && kind == PictureKind::Png) decoded = IMG_LoadPNG_RW(stream);
  else if (stream && kind == PictureKind::Jpeg) decoded = IMG_LoadJPG_RW(stream);
  else if (stream) decoded = IMG_Load_RW(stream, 0);
  if (stream) SDL_RWclose(stream);
  SurfacePtr surface(decoded);
  if (!surface) WF_LOG_ERROR("render", "picture '%s' cannot be decoded: %s", name.c_str(), IMG_GetError());
  return surface;
}

}  // namespace engine

// ImageDecoder: whole-file read through FileUtils, checks, then libpng or
// libjpeg by the file's name (or, for other names, by its first bytes).
#include "engine/render/ImageDecoder.h"

#include <SDL.h>

#include <cctype>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "render/ImageHeader.h"
#include "render/JpegFile.h"
#include "render/PngFile.h"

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
  return decodeImageBytes(name, *data);
}

SurfacePtr decodeImageBytes(const std::string& name, const std::string& bytes) {
  const std::string* data = &bytes;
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
  // The game's pictures are PNG and JPEG: a file named so is decoded by that
  // decoder alone, never handed to whichever one the content looks like.
  PictureKind decoder = kindOfName(name);
  if (decoder == PictureKind::Other) {
    if (pngDeclaredSize(*data)) decoder = PictureKind::Png;
    else if (data->size() >= 3 && data->compare(0, 3, "\xff\xd8\xff") == 0) decoder = PictureKind::Jpeg;
  }
  if (decoder == PictureKind::Png && !pngChunksWithinData(*data)) {
    WF_LOG_ERROR("render", "picture '%s' is not a whole PNG file; not decoded", name.c_str());
    return nullptr;
  }
  std::string why = "neither a PNG nor a JPEG picture";
  SurfacePtr surface;
  if (decoder == PictureKind::Png) surface = decodePng(*data, why);
  else if (decoder == PictureKind::Jpeg) surface = decodeJpeg(*data, why);
  if (!surface) WF_LOG_ERROR("render", "picture '%s' cannot be decoded: %s", name.c_str(), why.c_str());
  return surface;
}

}  // namespace engine

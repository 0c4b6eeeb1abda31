// JpegFile: libjpeg with its fatal errors caught by a jump back into the
// reading frame, and its warnings kept quiet.
#include "render/JpegFile.h"

#include "render/ImageHeader.h"

// jpeglib.h needs FILE and size_t declared first.
#include <cstddef>
#include <cstdio>

#include <SDL.h>
#include <jpeglib.h>

#include <csetjmp>
#include <string>
#include <utility>

namespace engine {
namespace {

struct ErrorTrap {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  std::string* message;
};

void onFatal(j_common_ptr info) {
  auto* trap = reinterpret_cast<ErrorTrap*>(info->err);
  char text[JMSG_LENGTH_MAX] = {};
  (*info->err->format_message)(info, text);
  *trap->message = text;
  std::longjmp(trap->jump, 1);
}

void onMessage(j_common_ptr) {}

// What a read makes; it lives outside the frame libjpeg jumps back into.
struct JpegRead {
  jpeg_decompress_struct info{};
  SurfacePtr surface;
};

// Every libjpeg call of a read, inside one jump frame; false after an error.
bool runRead(ErrorTrap& trap, std::string_view data, JpegRead& out) {
  if (setjmp(trap.jump)) return false;
  jpeg_decompress_struct& info = out.info;
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.data()), static_cast<unsigned long>(data.size()));
  jpeg_read_header(&info, TRUE);
  if (info.image_width > kMaxImageSide || info.image_height > kMaxImageSide) {
    *trap.message = "more than " + std::to_string(kMaxImageSide) + " pixels a side";
    return false;
  }
  info.out_color_space = JCS_EXT_BGRA;  // ARGB8888 in memory
  jpeg_start_decompress(&info);
  out.surface.reset(SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(info.output_width),
                                                   static_cast<int>(info.output_height), 32, SDL_PIXELFORMAT_ARGB8888));
  if (!out.surface) {
    *trap.message = SDL_GetError();
    return false;
  }
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = static_cast<JSAMPROW>(out.surface->pixels) +
                   static_cast<std::ptrdiff_t>(info.output_scanline) * out.surface->pitch;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  return true;
}

}  // namespace

SurfacePtr decodeJpeg(std::string_view data, std::string& error) {
  ErrorTrap trap{};
  trap.message = &error;
  JpegRead read;
  read.info.err = jpeg_std_error(&trap.manager);
  trap.manager.error_exit = onFatal;
  trap.manager.output_message = onMessage;
  jpeg_create_decompress(&read.info);
  const bool ok = runRead(trap, data, read);
  jpeg_destroy_decompress(&read.info);
  if (!ok) return nullptr;
  error.clear();
  return std::move(read.surface);
}

}  // namespace engine

// PngFile: libpng with its errors caught by a jump back into the caller's
// frame, reading from memory and writing through stdio.
#include "render/PngFile.h"

#include "render/PngFast.h"

#include <SDL.h>
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct MemoryReader {
  std::string_view data;
  std::size_t at = 0;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (length > reader->data.size() - reader->at) png_error(png, "the file ends inside the picture");
  std::memcpy(out, reader->data.data() + reader->at, length);
  reader->at += length;
}

void onError(png_structp png, png_const_charp message) {
  *static_cast<std::string*>(png_get_error_ptr(png)) = message;
  png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// What a read needs beside libpng; it lives outside the frame libpng jumps back into.
struct PngRead {
  const PixelTarget* target;
  std::vector<png_bytep> rows;
};

// Every libpng call of a read, inside one jump frame; false after an error.
bool runRead(png_structp png, png_infop info, PngRead& out) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  const int colourType = png_get_color_type(png, info);
  // Every kind of PNG becomes 8-bit RGB or RGBA rows; the swap to ARGB8888
  // below is cheaper than libpng's own per-byte transforms.
  if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_interlace_handling(png);
  // The chunks' check sums still catch a damaged file; zlib's second sum
  // over the inflated bytes costs a tenth of the decode.
  png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
  png_read_update_info(png, info);
  const png_size_t rowBytes = png_get_rowbytes(png, info);
  const bool alpha = rowBytes == static_cast<png_size_t>(width) * 4;
  if (!alpha && rowBytes != static_cast<png_size_t>(width) * 3) png_error(png, "unexpected row layout");
  int pitch = 0;
  std::uint8_t* pixels = (*out.target)(static_cast<int>(width), static_cast<int>(height), pitch);
  if (!pixels || pitch < static_cast<int>(width) * 4) png_error(png, "no room for the pixels");
  out.rows.resize(height);
  // RGB rows land at the end of their row, so widening them to four bytes a
  // pixel can run forwards in place.
  const std::ptrdiff_t inset = alpha ? 0 : static_cast<std::ptrdiff_t>(width);
  for (png_uint_32 y = 0; y < height; ++y) out.rows[y] = pixels + static_cast<std::ptrdiff_t>(y) * pitch + inset;
  png_read_image(png, out.rows.data());
  png_read_end(png, nullptr);
  for (png_uint_32 y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint8_t*>(out.rows[y] - inset);
    if (alpha) argbFromRgba(row, width);
    else argbFromRgb(row, out.rows[y], width);
  }
  return true;
}

}  // namespace

// Four pixels a step in the compiler's vector type: a few wide instructions.
void argbFromRgba(std::uint8_t* row, std::uint32_t width) {
  using Quad = std::uint32_t __attribute__((vector_size(16)));
  const auto swap = [](auto p) {
    if constexpr (SDL_BYTEORDER == SDL_LIL_ENDIAN) {
      // Loaded as 0xAABBGGRR: swap the outer colour bytes.
      return (p & 0xff00ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
    } else {
      // Loaded as 0xRRGGBBAA.
      return (p >> 8) | (p << 24);
    }
  };
  std::uint32_t x = 0;
  for (; x + 4 <= width; x += 4) {
    Quad q;
    std::memcpy(&q, row + 4 * x, sizeof q);
    q = swap(q);
    std::memcpy(row + 4 * x, &q, sizeof q);
  }
  for (; x < width; ++x) {
    std::uint32_t p;
    std::memcpy(&p, row + 4 * x, 4);
    p = swap(p);
    std::memcpy(row + 4 * x, &p, 4);
  }
}

void argbFromRgb(std::uint8_t* row, const std::uint8_t* rgb, std::uint32_t width) {
  for (std::uint32_t x = 0; x < width; ++x) {
    const std::uint32_t p = 0xff000000u | (std::uint32_t{rgb[3 * x]} << 16) | (std::uint32_t{rgb[3 * x + 1]} << 8) |
                            rgb[3 * x + 2];
    std::memcpy(row + 4 * x, &p, 4);
  }
}

bool decodePngInto(std::string_view data, const PixelTarget& target, std::string& error) {
  if (const std::optional<bool> quick = decodeSimplePng(data, target, error)) return *quick;
  error = "out of memory";
  MemoryReader reader{data};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, onError, onWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  png_set_read_fn(png, &reader, readFromMemory);
  PngRead read{&target, {}};
  const bool ok = runRead(png, info, read);
  png_destroy_read_struct(&png, &info, nullptr);
  if (ok) error.clear();
  return ok;
}

SurfacePtr decodePng(std::string_view data, std::string& error) {
  SurfacePtr surface;
  const PixelTarget intoSurface = [&](int width, int height, int& pitch) -> std::uint8_t* {
    surface.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface) return nullptr;
    pitch = surface->pitch;
    return static_cast<std::uint8_t*>(surface->pixels);
  };
  if (!decodePngInto(data, intoSurface, error)) return nullptr;
  return surface;
}

bool writeOpaquePng(const std::string& path, const std::uint32_t* pixels, int width, int height, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = std::strerror(errno);
    return false;
  }
  error = "out of memory";
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, onError, onWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    std::remove(path.c_str());
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Unfiltered rows: quick to write and to read back.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_write_info(png, info);
  // The pixels lie in memory as B, G, R, A: libpng swaps and drops the fourth.
  png_set_bgr(png);
  png_set_filler(png, 0, PNG_FILLER_AFTER);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<png_const_bytep>(pixels + static_cast<std::ptrdiff_t>(y) * width);
    png_write_row(png, row);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  if (std::fclose(file) != 0) {
    error = std::strerror(errno);
    std::remove(path.c_str());
    return false;
  }
  return true;
}

}  // namespace engine

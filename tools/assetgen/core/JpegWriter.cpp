// Baseline JPEG through libjpeg-turbo: full-resolution chroma (4:4:4), the
// library's standard tables scaled to the quality, no optimised Huffman
// tables, so the output depends on the pixels and the quality alone.
#include "assetgen/core/JpegWriter.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared before it
#include <cstdlib>
#include <stdexcept>
#include <string>

#include <jpeglib.h>

namespace assetgen {

namespace {

// libjpeg reports a fault by calling error_exit, which must not return.
[[noreturn]] void throwJpegError(j_common_ptr info) {
  char message[JMSG_LENGTH_MAX] = {};
  (*info->err->format_message)(info, message);
  throw std::runtime_error(std::string("JPEG encoding failed: ") + message);
}

// Owns the compressor and the memory buffer it writes into.
class Compressor {
 public:
  Compressor() {
    info_.err = jpeg_std_error(&errors_);
    errors_.error_exit = throwJpegError;
    jpeg_create_compress(&info_);
    jpeg_mem_dest(&info_, &buffer_, &size_);
  }
  ~Compressor() {
    jpeg_destroy_compress(&info_);
    std::free(buffer_);
  }
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;

  jpeg_compress_struct& info() { return info_; }
  std::vector<uint8_t> bytes() const { return std::vector<uint8_t>(buffer_, buffer_ + size_); }

 private:
  jpeg_error_mgr errors_{};
  jpeg_compress_struct info_{};
  unsigned char* buffer_ = nullptr;
  unsigned long size_ = 0;
};

}  // namespace

std::vector<uint8_t> encodeJpeg(const Surface& picture, int quality) {
  const int w = picture.width(), h = picture.height();
  Compressor compressor;
  jpeg_compress_struct& info = compressor.info();
  info.image_width = static_cast<JDIMENSION>(w);
  info.image_height = static_cast<JDIMENSION>(h);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, std::clamp(quality, 1, 100), TRUE);
  for (int c = 0; c < info.num_components; ++c) {
    info.comp_info[c].h_samp_factor = 1;
    info.comp_info[c].v_samp_factor = 1;
  }
  jpeg_start_compress(&info, TRUE);

  // cairo keeps 0xAARRGGBB premultiplied: the colour bytes already are the
  // colour over black.
  cairo_surface_t* image = picture.image();
  const unsigned char* pixels = cairo_image_surface_get_data(image);
  const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(image));
  std::vector<JSAMPLE> row(static_cast<std::size_t>(w) * 3);
  while (info.next_scanline < info.image_height) {
    const auto* source = reinterpret_cast<const uint32_t*>(pixels + info.next_scanline * stride);
    for (std::size_t x = 0; x < static_cast<std::size_t>(w); ++x) {
      const uint32_t p = source[x];
      row[3 * x] = static_cast<JSAMPLE>(p >> 16);
      row[3 * x + 1] = static_cast<JSAMPLE>(p >> 8);
      row[3 * x + 2] = static_cast<JSAMPLE>(p);
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  return compressor.bytes();
}

}  // namespace assetgen

// Surface: an owned cairo ARGB image and its drawing context — the canvas a
// recipe draws one picture or one sheet frame on.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

namespace assetgen {

class Surface {
 public:
  // A transparent width x height image; throws when cairo cannot make it.
  Surface(int width, int height);
  ~Surface();
  Surface(Surface&& other) noexcept;
  Surface& operator=(Surface&& other) noexcept;
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  cairo_t* cr() const { return cr_; }
  // The pixels, flushed so pending drawing has landed.
  cairo_surface_t* image() const;
  int width() const { return width_; }
  int height() const { return height_; }

  // The picture as PNG bytes; the same pixels always give the same bytes.
  std::vector<uint8_t> encodePng() const;
  // A picture read back from PNG bytes; throws when they are not a PNG.
  static Surface decodePng(const std::vector<uint8_t>& png);

  // One pixel as cairo keeps it: 0xAARRGGBB, colour premultiplied by alpha.
  uint32_t pixel(int x, int y) const;

 private:
  void release();

  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace assetgen

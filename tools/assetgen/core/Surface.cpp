/*
 * Holds a picture as a cairo ARGB32 image with a drawing context bound to it, and converts between
 * that form and PNG bytes. The sized constructor makes both handles, a move hands them on, and
 * release() frees them. decodePng builds its result through the same constructor and paints the
 * decoded image into it. encodePng and pixel read the memory directly, so they go through image(),
 * which flushes drawing first. Stored colour is premultiplied by alpha, and encodePng undoes this.
 * Failures to create, decode or encode are thrown as std::runtime_error.
 */
#include "assetgen/core/Surface.h"

#include <png.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

namespace assetgen {

Surface::Surface(int width, int height) : width_(width), height_(height) {
  if (width <= 0 || height <= 0)
    throw std::runtime_error("picture size " + std::to_string(width) + "x" + std::to_string(height) +
                             " is empty");
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  // cairo reports failure through the status of the returned surface, never by a null pointer.
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
    const std::string why = cairo_status_to_string(cairo_surface_status(surface_));
    // The destructor does not run for an object whose constructor throws, so the failed surface is
    // released by hand.
    release();
    throw std::runtime_error("cannot make a " + std::to_string(width) + "x" +
                             std::to_string(height) + " picture: " + why);
  }
  cr_ = cairo_create(surface_);
  // Fixed antialiasing, so the pixels never depend on the host's defaults.
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GRAY);
}

Surface::~Surface() { release(); }

// The source is left with null handles, so its destructor frees nothing. It keeps its old width
// and height, so a moved-from picture may only be destroyed or assigned to.
Surface::Surface(Surface&& other) noexcept
    : surface_(std::exchange(other.surface_, nullptr)),
      cr_(std::exchange(other.cr_, nullptr)),
      width_(other.width_),
      height_(other.height_) {}

Surface& Surface::operator=(Surface&& other) noexcept {
  // Without this test a self-assignment would release the very handles it is about to take over.
  if (this != &other) {
    release();
    surface_ = std::exchange(other.surface_, nullptr);
    cr_ = std::exchange(other.cr_, nullptr);
    width_ = other.width_;
    height_ = other.height_;
  }
  return *this;
}

// Clearing the handles makes a second call harmless, and the null tests let it run on a half-built
// or moved-from picture.
void Surface::release() {
  if (cr_) cairo_destroy(cr_);
  if (surface_) cairo_surface_destroy(surface_);
  cr_ = nullptr;
  surface_ = nullptr;
}

// Flushing completes pending drawing, without which direct pixel reads could see stale data. The
// surface stays owned by this object; callers must not destroy it.
cairo_surface_t* Surface::image() const {
  cairo_surface_flush(surface_);
  return surface_;
}

namespace {

struct PngReader {
  const std::vector<uint8_t>* bytes;
  size_t pos = 0;
};

cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length) {
  auto* reader = static_cast<PngReader*>(closure);
  // A truncated PNG ends here: cairo carries the read error into the status of the surface it
  // returns, which decodePng tests.
  if (reader->pos + length > reader->bytes->size()) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, reader->bytes->data() + reader->pos, length);
  reader->pos += length;
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

Surface Surface::decodePng(const std::vector<uint8_t>& png) {
  PngReader reader{&png};
  cairo_surface_t* decoded = cairo_image_surface_create_from_png_stream(readBytes, &reader);
  const cairo_status_t status = cairo_surface_status(decoded);
  if (status != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(decoded);
    throw std::runtime_error(std::string("not a PNG: ") + cairo_status_to_string(status));
  }
  // The decoded image may be in another cairo format, such as one without alpha. Repainting it
  // into a fresh Surface guarantees the ARGB32 layout that pixel and encodePng rely on.
  Surface out(cairo_image_surface_get_width(decoded), cairo_image_surface_get_height(decoded));
  cairo_set_source_surface(out.cr(), decoded, 0, 0);
  // SOURCE copies colour and alpha outright instead of blending; OVER is put back so later drawing
  // on the result blends normally.
  cairo_set_operator(out.cr(), CAIRO_OPERATOR_SOURCE);
  cairo_paint(out.cr());
  cairo_set_operator(out.cr(), CAIRO_OPERATOR_OVER);
  cairo_surface_destroy(decoded);
  return out;
}

// Returns the premultiplied 0xAARRGGBB value. Coordinates outside the picture read as 0, fully
// transparent, so callers may probe past the edges.
uint32_t Surface::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  // Rows are stride bytes apart, which cairo chooses and which may exceed width * 4.
  const unsigned char* row = cairo_image_surface_get_data(image()) + y * cairo_image_surface_get_stride(surface_);
  uint32_t value;
  std::memcpy(&value, row + x * 4, sizeof value);
  return value;
}

namespace {

// libpng calls this with each piece of output; the io pointer is the vector that encodePng
// registers.
void appendPngBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

}  // namespace

// The pixels cairo's own PNG writer would store — straight (not
// premultiplied) colour rounded as it rounds, RGB when every pixel is opaque
// — but with no row filter: the game decodes filterless rows about half
// again as fast, and the flat-coloured art compresses as well or better.
std::vector<uint8_t> Surface::encodePng() const {
  cairo_surface_t* img = image();
  const unsigned char* data = cairo_image_surface_get_data(img);
  const int stride = cairo_image_surface_get_stride(img);
  auto pixelAt = [&](int x, int y) {
    uint32_t value;
    std::memcpy(&value, data + static_cast<ptrdiff_t>(y) * stride + x * 4, sizeof value);
    return value;
  };
  // One pixel with alpha below 255 settles the question and stops both loops.
  bool opaque = true;
  for (int y = 0; y < height_ && opaque; ++y)
    for (int x = 0; x < width_ && opaque; ++x) opaque = (pixelAt(x, y) >> 24) == 0xffu;
  const int channels = opaque ? 3 : 4;
  std::vector<uint8_t> rows(static_cast<size_t>(width_) * static_cast<size_t>(height_) * static_cast<size_t>(channels));
  uint8_t* out = rows.data();
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const uint32_t pixel = pixelAt(x, y);
      const uint32_t alpha = pixel >> 24;
      const uint32_t rgb[3] = {(pixel >> 16) & 0xffu, (pixel >> 8) & 0xffu, pixel & 0xffu};
      // Dividing by alpha restores straight colour, with alpha / 2 added to round to nearest: a
      // stored 64 at alpha 128 gives (64 * 255 + 64) / 128 = 128. Alpha 0 has no colour to recover
      // and must not divide, so it writes 0.
      for (uint32_t c : rgb) {
        if (opaque) *out++ = static_cast<uint8_t>(c);
        else *out++ = static_cast<uint8_t>(alpha == 0 ? 0 : (c * 255 + alpha / 2) / alpha);
      }
      if (!opaque) *out++ = static_cast<uint8_t>(alpha);
    }
  }

  // Declared, like rows, before the jump point, so an error jump skips neither vector's
  // destruction and the throw frees both.
  std::vector<uint8_t> bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  // A null png leaves info null too, so the single test on info below covers both allocations.
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports its errors by a jump back here.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("PNG encoding failed");
  }
  png_set_write_fn(png, &bytes, appendPngBytes, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width_), static_cast<png_uint_32>(height_), 8,
               opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_write_info(png, info);
  // Unlike cairo's rows these are packed without padding: 100 opaque pixels take exactly 300
  // bytes.
  const size_t rowBytes = static_cast<size_t>(width_) * static_cast<size_t>(channels);
  for (int y = 0; y < height_; ++y) png_write_row(png, rows.data() + static_cast<size_t>(y) * rowBytes);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

}  // namespace assetgen

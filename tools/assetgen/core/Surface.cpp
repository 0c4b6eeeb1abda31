#include "assetgen/core/Surface.h"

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
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
    const std::string why = cairo_status_to_string(cairo_surface_status(surface_));
    release();
    throw std::runtime_error("cannot make a " + std::to_string(width) + "x" +
                             std::to_string(height) + " picture: " + why);
  }
  cr_ = cairo_create(surface_);
  // Fixed antialiasing, so the pixels never depend on the host's defaults.
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GRAY);
}

Surface::~Surface() { release(); }

Surface::Surface(Surface&& other) noexcept
    : surface_(std::exchange(other.surface_, nullptr)),
      cr_(std::exchange(other.cr_, nullptr)),
      width_(other.width_),
      height_(other.height_) {}

Surface& Surface::operator=(Surface&& other) noexcept {
  if (this != &other) {
    release();
    surface_ = std::exchange(other.surface_, nullptr);
    cr_ = std::exchange(other.cr_, nullptr);
    width_ = other.width_;
    height_ = other.height_;
  }
  return *this;
}

void Surface::release() {
  if (cr_) cairo_destroy(cr_);
  if (surface_) cairo_surface_destroy(surface_);
  cr_ = nullptr;
  surface_ = nullptr;
}

cairo_surface_t* Surface::image() const {
  cairo_surface_flush(surface_);
  return surface_;
}

namespace {

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

struct PngReader {
  const std::vector<uint8_t>* bytes;
  size_t pos = 0;
};

cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length) {
  auto* reader = static_cast<PngReader*>(closure);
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
  Surface out(cairo_image_surface_get_width(decoded), cairo_image_surface_get_height(decoded));
  cairo_set_source_surface(out.cr(), decoded, 0, 0);
  cairo_set_operator(out.cr(), CAIRO_OPERATOR_SOURCE);
  cairo_paint(out.cr());
  cairo_set_operator(out.cr(), CAIRO_OPERATOR_OVER);
  cairo_surface_destroy(decoded);
  return out;
}

uint32_t Surface::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  const unsigned char* row = cairo_image_surface_get_data(image()) + y * cairo_image_surface_get_stride(surface_);
  uint32_t value;
  std::memcpy(&value, row + x * 4, sizeof value);
  return value;
}

std::vector<uint8_t> Surface::encodePng() const {
  std::vector<uint8_t> bytes;
  const cairo_status_t status = cairo_surface_write_to_png_stream(image(), appendBytes, &bytes);
  if (status != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error(std::string("PNG encoding failed: ") + cairo_status_to_string(status));
  return bytes;
}

}  // namespace assetgen

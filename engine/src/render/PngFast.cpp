// PngFast: chunk walk with CRC checks, one inflate, the five row filters.
#include "render/PngFast.h"

#include <libdeflate.h>

#include "render/ImageHeader.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

// Decodes plain 8-bit RGB and RGBA PNGs from memory. A walk over the chunks checks their CRCs,
// takes the size from IHDR and joins the IDAT bodies, which are then inflated in one call. Rows
// are unfiltered from the top down, since a row may depend on the one above, and converted into
// the target's pixels. A null result is returned before target is called or error is set, so the
// caller can start afresh with another decoder; false is a final failure.
std::uint32_t bigEndian32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

struct DecompressorFree {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// Predicts a byte from left (a), up (b) and upper-left (c) by taking the one nearest to a + b - c.
// For 10, 20 and 12 the estimate is 18, so 20 wins. Ties go to a, then b; the format fixes this
// order, and changing it would corrupt pixels.
std::uint8_t paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
  return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

// Undoes row `row`'s filter in place (`prior` is the row above, unfiltered,
// or null for the first); false for an unknown filter.
bool unfilter(std::uint8_t filter, std::uint8_t* row, const std::uint8_t* prior, std::size_t length, std::size_t bpp) {
  switch (filter) {
    case 0: return true;
    case 1:
      // The first pixel has no left neighbour and stays as it is. Running forwards matters,
      // because row[i - bpp] must already be restored; sums wrap at 256, so 250 + 10 gives 4.
      for (std::size_t i = bpp; i < length; ++i) row[i] = static_cast<std::uint8_t>(row[i] + row[i - bpp]);
      return true;
    case 2:
      if (prior)
        for (std::size_t i = 0; i < length; ++i) row[i] = static_cast<std::uint8_t>(row[i] + prior[i]);
      return true;
    case 3:
      for (std::size_t i = 0; i < length; ++i) {
        // Added as ints so the sum keeps its ninth bit before halving: 200 and 101 give 150.
        const int left = i >= bpp ? row[i - bpp] : 0, up = prior ? prior[i] : 0;
        row[i] = static_cast<std::uint8_t>(row[i] + (left + up) / 2);
      }
      return true;
    case 4:
      for (std::size_t i = 0; i < length; ++i) {
        const int left = i >= bpp ? row[i - bpp] : 0, up = prior ? prior[i] : 0;
        const int corner = i >= bpp && prior ? prior[i - bpp] : 0;
        row[i] = static_cast<std::uint8_t>(row[i] + paeth(left, up, corner));
      }
      return true;
    default: return false;
  }
}

}  // namespace

std::optional<bool> decodeSimplePng(std::string_view data, const PixelTarget& target, std::string& error) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  // The signature takes 8 bytes and a complete IHDR chunk 25: length 4, type 4, body 13, CRC 4.
  if (data.size() < 8 + 25 || data.substr(0, 8) != std::string_view("\x89PNG\r\n\x1a\n", 8)) return std::nullopt;
  std::size_t at = 8;
  std::uint32_t width = 0, height = 0;
  std::size_t channels = 0;
  std::vector<unsigned char> deflated;
  bool ended = false;
  while (!ended) {
    if (data.size() - at < 12) {
      error = "the file ends inside a chunk";
      return false;
    }
    const std::uint32_t length = bigEndian32(bytes + at);
    // Comparing with what remains, after the 12 bytes of framing are known to fit, avoids an
    // addition that a huge length could overflow.
    if (length > data.size() - at - 12) {
      error = "the file ends inside a chunk";
      return false;
    }
    const std::string_view type = data.substr(at + 4, 4);
    const unsigned char* body = bytes + at + 8;
    // The CRC covers the type and the body but not the length field, hence the start at at + 4 and
    // the extra 4 bytes.
    if (libdeflate_crc32(0, bytes + at + 4, length + 4) != bigEndian32(body + length)) {
      error = "CRC error in chunk " + std::string(type);
      return false;
    }
    if (at == 8) {
      // IHDR first: 8-bit, truecolour with or without alpha, deflate, the
      // standard filters, no interlacing; anything else is libpng's.
      if (type != "IHDR" || length != 13 || body[8] != 8 || (body[9] != 2 && body[9] != 6) || body[10] != 0 ||
          body[11] != 0 || body[12] != 0)
        return std::nullopt;
      width = bigEndian32(body);
      height = bigEndian32(body + 4);
      channels = body[9] == 6 ? 4 : 3;
      if (width == 0 || height == 0) return std::nullopt;
      if (width > kMaxImageSide || height > kMaxImageSide) {
        error = "more than " + std::to_string(kMaxImageSide) + " pixels a side";
        return false;
      }
    } else if (type == "IDAT") {
      // One zlib stream may be split over several IDAT chunks at arbitrary bytes, so the pieces
      // are joined before inflating.
      deflated.insert(deflated.end(), body, body + length);
    } else if (type == "IEND") {
      ended = true;
    } else if (type == "tRNS" || (type != "PLTE" && (type[0] & 0x20) == 0)) {
      // A colour key, or a critical chunk this path does not know.
      return std::nullopt;
    }
    at += 12 + length;
  }
  // Each row is preceded by its filter byte: 100 RGB pixels take 301 bytes.
  const std::size_t stride = 1 + static_cast<std::size_t>(width) * channels;
  std::vector<std::uint8_t> rows(stride * height);
  const std::unique_ptr<libdeflate_decompressor, DecompressorFree> inflater(libdeflate_alloc_decompressor());
  if (!inflater) {
    error = "out of memory";
    return false;
  }
  // With null for the actual size, libdeflate reports success only if the output fills rows
  // exactly, so a short stream fails as well.
  if (libdeflate_zlib_decompress(inflater.get(), deflated.data(), deflated.size(), rows.data(), rows.size(),
                                 nullptr) != LIBDEFLATE_SUCCESS) {
    error = "the image data does not inflate to the picture's size";
    return false;
  }
  int pitch = 0;
  std::uint8_t* pixels = target(static_cast<int>(width), static_cast<int>(height), pitch);
  if (!pixels || pitch < static_cast<int>(width) * 4) {
    error = "no room for the pixels";
    return false;
  }
  const std::uint8_t* prior = nullptr;
  for (std::uint32_t y = 0; y < height; ++y) {
    std::uint8_t* row = rows.data() + static_cast<std::size_t>(y) * stride;
    if (!unfilter(row[0], row + 1, prior, stride - 1, channels)) {
      error = "unknown row filter " + std::to_string(row[0]);
      return false;
    }
    // Points into rows rather than the target, because the next row's filter needs these bytes in
    // their original channel order.
    prior = row + 1;
    std::uint8_t* out = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
    if (channels == 4) {
      std::memcpy(out, row + 1, stride - 1);
      argbFromRgba(out, width);
    } else {
      argbFromRgb(out, row + 1, width);
    }
  }
  return true;
}

}  // namespace engine

// Baseline JPEG: 8 x 8 DCT blocks, the standard quantisation and Huffman
// tables, one interleaved scan of Y, Cb and Cr at full resolution.
#include "assetgen/core/JpegWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace assetgen {

namespace {

// Zig-zag position -> natural (row-major) index in the block.
constexpr std::array<int, 64> kZigZag = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                         12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                         35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                         58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// The example tables of the JPEG standard (natural order), for quality 50.
constexpr std::array<int, 64> kLumaQuant = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                                            14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                                            18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                                            49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
constexpr std::array<int, 64> kChromaQuant = {17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
                                              24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
                                              99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
                                              99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// Huffman tables of the standard: code counts per length 1..16, then the symbols.
struct HuffSpec {
  std::array<uint8_t, 16> counts;
  std::vector<uint8_t> symbols;
};

const HuffSpec kLumaDc{{0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}};
const HuffSpec kChromaDc{{0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}};
const HuffSpec kLumaAc{
    {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d},
    {0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22, 0x71,
     0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52, 0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72,
     0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x34, 0x35, 0x36, 0x37,
     0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59,
     0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x83,
     0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3,
     0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3,
     0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2,
     0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa}};
const HuffSpec kChromaAc{
    {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77},
    {0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61, 0x71, 0x13, 0x22,
     0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33, 0x52, 0xf0, 0x15, 0x62, 0x72, 0xd1,
     0x0a, 0x16, 0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18, 0x19, 0x1a, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x35, 0x36,
     0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58,
     0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a,
     0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a,
     0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba,
     0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda,
     0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa}};

struct Code {
  uint16_t bits = 0;
  uint8_t length = 0;
};

// Canonical codes: within each length, consecutive values in symbol order.
std::array<Code, 256> buildCodes(const HuffSpec& spec) {
  std::array<Code, 256> codes{};
  uint16_t code = 0;
  size_t k = 0;
  for (int length = 1; length <= 16; ++length) {
    for (int i = 0; i < spec.counts[length - 1]; ++i) codes[spec.symbols[k++]] = {code++, static_cast<uint8_t>(length)};
    code <<= 1;
  }
  return codes;
}

std::array<int, 64> scaledQuant(const std::array<int, 64>& base, int quality) {
  const int scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
  std::array<int, 64> out{};
  for (int i = 0; i < 64; ++i) out[i] = std::clamp((base[i] * scale + 50) / 100, 1, 255);
  return out;
}

class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}

  void put(uint32_t bits, int length) {
    for (int i = length - 1; i >= 0; --i) {
      byte_ = static_cast<uint8_t>((byte_ << 1) | ((bits >> i) & 1));
      if (++filled_ == 8) emit();
    }
  }
  void put(const Code& code) { put(code.bits, code.length); }
  // Pads the last byte with one-bits, as the standard asks.
  void flush() {
    while (filled_ != 0) put(1, 1);
  }

 private:
  void emit() {
    out_.push_back(byte_);
    if (byte_ == 0xFF) out_.push_back(0x00);  // a data 0xFF must not read as a marker
    byte_ = 0;
    filled_ = 0;
  }

  std::vector<uint8_t>& out_;
  uint8_t byte_ = 0;
  int filled_ = 0;
};

// Number of bits of |v|: the JPEG "category" of a coefficient.
int category(int v) {
  int magnitude = std::abs(v);
  int bits = 0;
  while (magnitude) {
    ++bits;
    magnitude >>= 1;
  }
  return bits;
}

// Ones' complement form for negatives, as coefficients are stored.
uint32_t valueBits(int v, int bits) {
  return static_cast<uint32_t>(v >= 0 ? v : v + (1 << bits) - 1) & ((1u << bits) - 1);
}

struct Tables {
  std::array<int, 64> quant;
  std::array<Code, 256> dc;
  std::array<Code, 256> ac;
};

class BlockCoder {
 public:
  BlockCoder() {
    for (int x = 0; x < 8; ++x)
      for (int u = 0; u < 8; ++u) cos_[x][u] = std::cos((2 * x + 1) * u * std::numbers::pi / 16.0);
  }

  // One block of samples (level-shifted), coded against the previous DC.
  void code(const std::array<double, 64>& samples, const Tables& t, int& previousDc, BitWriter& out) const {
    // The 2-D transform as two passes: along the rows, then down the columns.
    std::array<double, 64> rows{};
    for (int y = 0; y < 8; ++y)
      for (int u = 0; u < 8; ++u) {
        double sum = 0;
        for (int x = 0; x < 8; ++x) sum += samples[y * 8 + x] * cos_[x][u];
        rows[y * 8 + u] = sum;
      }
    std::array<int, 64> q{};
    for (int v = 0; v < 8; ++v) {
      for (int u = 0; u < 8; ++u) {
        double sum = 0;
        for (int y = 0; y < 8; ++y) sum += rows[y * 8 + u] * cos_[y][v];
        const double cu = u == 0 ? std::numbers::sqrt2 / 2 : 1.0;
        const double cv = v == 0 ? std::numbers::sqrt2 / 2 : 1.0;
        const int index = v * 8 + u;
        q[index] = static_cast<int>(std::lround(0.25 * cu * cv * sum / t.quant[index]));
      }
    }
    const int diff = q[0] - previousDc;
    previousDc = q[0];
    const int dcBits = category(diff);
    out.put(t.dc[dcBits]);
    out.put(valueBits(diff, dcBits), dcBits);
    int run = 0;
    for (int k = 1; k < 64; ++k) {
      const int v = q[kZigZag[k]];
      if (v == 0) {
        ++run;
        continue;
      }
      for (; run >= 16; run -= 16) out.put(t.ac[0xF0]);  // sixteen zeros
      const int bits = category(v);
      out.put(t.ac[(run << 4) | bits]);
      out.put(valueBits(v, bits), bits);
      run = 0;
    }
    if (run > 0) out.put(t.ac[0x00]);  // end of block
  }

 private:
  double cos_[8][8];
};

void put16(std::vector<uint8_t>& out, int v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v & 0xFF));
}

void marker(std::vector<uint8_t>& out, uint8_t code, int payloadLength) {
  out.push_back(0xFF);
  out.push_back(code);
  put16(out, payloadLength + 2);
}

void writeQuant(std::vector<uint8_t>& out, int id, const std::array<int, 64>& quant) {
  marker(out, 0xDB, 65);
  out.push_back(static_cast<uint8_t>(id));
  for (int k = 0; k < 64; ++k) out.push_back(static_cast<uint8_t>(quant[kZigZag[k]]));
}

void writeHuffman(std::vector<uint8_t>& out, int tableClass, int id, const HuffSpec& spec) {
  marker(out, 0xC4, 17 + static_cast<int>(spec.symbols.size()));
  out.push_back(static_cast<uint8_t>((tableClass << 4) | id));
  out.insert(out.end(), spec.counts.begin(), spec.counts.end());
  out.insert(out.end(), spec.symbols.begin(), spec.symbols.end());
}

}  // namespace

std::vector<uint8_t> encodeJpeg(const Surface& picture, int quality) {
  quality = std::clamp(quality, 1, 100);
  const int width = picture.width();
  const int height = picture.height();
  std::vector<uint8_t> out = {0xFF, 0xD8};  // start of image
  // JFIF header: version 1.1, square pixels, no thumbnail.
  marker(out, 0xE0, 14);
  out.insert(out.end(), {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
  const Tables luma{scaledQuant(kLumaQuant, quality), buildCodes(kLumaDc), buildCodes(kLumaAc)};
  const Tables chroma{scaledQuant(kChromaQuant, quality), buildCodes(kChromaDc), buildCodes(kChromaAc)};
  writeQuant(out, 0, luma.quant);
  writeQuant(out, 1, chroma.quant);
  // Frame: 8-bit samples, three components sampled 1x1.
  marker(out, 0xC0, 15);
  out.push_back(8);
  put16(out, height);
  put16(out, width);
  out.push_back(3);
  for (int c = 1; c <= 3; ++c)
    out.insert(out.end(), {static_cast<uint8_t>(c), 0x11, static_cast<uint8_t>(c == 1 ? 0 : 1)});
  writeHuffman(out, 0, 0, kLumaDc);
  writeHuffman(out, 1, 0, kLumaAc);
  writeHuffman(out, 0, 1, kChromaDc);
  writeHuffman(out, 1, 1, kChromaAc);
  // Scan: all three components, full spectral range.
  marker(out, 0xDA, 10);
  out.push_back(3);
  out.insert(out.end(), {1, 0x00, 2, 0x11, 3, 0x11});
  out.insert(out.end(), {0, 63, 0});

  cairo_surface_t* image = picture.image();
  const unsigned char* pixels = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  const BlockCoder coder;
  BitWriter bits(out);
  int previousDc[3] = {0, 0, 0};
  std::array<std::array<double, 64>, 3> block{};
  for (int by = 0; by < height; by += 8) {
    for (int bx = 0; bx < width; bx += 8) {
      for (int y = 0; y < 8; ++y) {
        // Blocks past the edge repeat the last row and column.
        const int py = std::min(by + y, height - 1);
        const auto* row = reinterpret_cast<const uint32_t*>(pixels + static_cast<size_t>(py) * stride);
        for (int x = 0; x < 8; ++x) {
          const uint32_t argb = row[std::min(bx + x, width - 1)];
          // Premultiplied: a transparent pixel is its colour over black.
          const double r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
          block[0][y * 8 + x] = 0.299 * r + 0.587 * g + 0.114 * b - 128;
          block[1][y * 8 + x] = -0.168736 * r - 0.331264 * g + 0.5 * b;
          block[2][y * 8 + x] = 0.5 * r - 0.418688 * g - 0.081312 * b;
        }
      }
      coder.code(block[0], luma, previousDc[0], bits);
      coder.code(block[1], chroma, previousDc[1], bits);
      coder.code(block[2], chroma, previousDc[2], bits);
    }
  }
  bits.flush();
  out.insert(out.end(), {0xFF, 0xD9});  // end of image
  return out;
}

}  // namespace assetgen

// CSV and base64 (plain, zlib, gzip) layer data decoding.
#include "formats/TileLayerData.h"

#include <charconv>
#include <optional>

#include "engine/formats/Base64.h"
#include "formats/Inflate.h"

namespace engine {
namespace {

// Turns the text of a tile layer into a flat list of raw 32-bit ids, either by parsing
// comma-separated numbers or by decoding base64 and, when asked, inflating it. Both decoders clear
// the output first and report problems through the returned message, after which the output may
// hold part of the layer. The caller's expected count bounds what is stored or inflated.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string countError(size_t got, size_t expected) {
  return "layer data has " + std::to_string(got) + " tiles, expected " + std::to_string(expected);
}

}  // namespace

std::string decodeCsvGids(std::string_view text, size_t expected, std::vector<uint32_t>& out) {
  out.clear();
  out.reserve(expected);
  size_t i = 0;
  const size_t n = text.size();
  auto skipSpace = [&] {
    while (i < n && isSpace(text[i])) ++i;
  };
  skipSpace();
  // Blank text passes just for a layer of zero cells.
  if (i == n) return expected == 0 ? std::string() : countError(0, expected);
  for (;;) {
    skipSpace();
    uint32_t v = 0;
    auto [ptr, ec] = std::from_chars(text.data() + i, text.data() + n, v);
    // A trailing comma ends up here: after "1,2," there are no digits left to read. A minus sign
    // fails too, as the target is unsigned.
    if (ec != std::errc() || ptr == text.data() + i)
      return "layer data: bad CSV value at character " + std::to_string(i);
    i = static_cast<size_t>(ptr - text.data());
    // Stop before a runaway file grows the vector far beyond the layer.
    if (out.size() == expected) return "layer data has more than " + std::to_string(expected) + " tiles";
    out.push_back(v);
    skipSpace();
    if (i == n) break;
    if (text[i] != ',') return "layer data: bad CSV separator at character " + std::to_string(i);
    ++i;
  }
  if (out.size() != expected) return countError(out.size(), expected);
  return {};
}

std::string decodeBase64Gids(std::string_view text, std::string_view compression, size_t expected,
                             std::vector<uint32_t>& out) {
  out.clear();
  std::optional<std::string> bytes = base64Decode(text);
  if (!bytes) return "layer data is not valid base64";
  const size_t expectedBytes = expected * 4;
  if (compression == "zlib" || compression == "gzip") {
    std::string error;
    // One byte of slack tells "exactly right" from "too long".
    std::optional<std::string> raw = inflateStream(*bytes, expectedBytes + 1, error);
    if (!raw) return "layer data: " + error;
    bytes = std::move(raw);
  } else if (!compression.empty()) {
    return "layer data compression \"" + std::string(compression) + "\" is not supported";
  }
  // For 4 expected tiles, 16 bytes pass, while 12 bytes report 3 tiles.
  if (bytes->size() != expectedBytes) {
    if (bytes->size() % 4 != 0)
      return "layer data is " + std::to_string(bytes->size()) + " bytes, not a whole number of tiles";
    return countError(bytes->size() / 4, expected);
  }
  out.resize(expected);
  const auto* b = reinterpret_cast<const unsigned char*>(bytes->data());
  // Assembling from single bytes gives the same ids on any host byte order: 05 01 00 00 becomes
  // 261.
  for (size_t k = 0; k < expected; ++k, b += 4)
    out[k] = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
             static_cast<uint32_t>(b[3]) << 24;
  return {};
}

}  // namespace engine

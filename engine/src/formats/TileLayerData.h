// TileLayerData: the text of a TMX layer's <data> element decoded into raw
// global tile ids (flip flags still set), for the CSV and base64 encodings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Each returns an error text (empty on success) and fills `out` with exactly
// `expected` ids; any other count is an error.

// Comma-separated unsigned 32-bit numbers; whitespace and line breaks between
// them are ignored.
std::string decodeCsvGids(std::string_view text, size_t expected, std::vector<uint32_t>& out);

// Base64 of little-endian 32-bit ids; `compression` is "" (none), "zlib" or
// "gzip". Decompression is capped at the expected size.
std::string decodeBase64Gids(std::string_view text, std::string_view compression, size_t expected,
                             std::vector<uint32_t>& out);

}  // namespace engine

// Inflate: zlib- or gzip-wrapped deflate data (TMX layers) decompressed with
// an output cap, so a tiny malicious input cannot expand into gigabytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The decompressed bytes of a complete zlib or gzip stream (detected from
// its header), or nothing with `error` set when the stream is damaged,
// truncated or would exceed `maxOutputBytes`.
std::optional<std::string> inflateStream(std::string_view compressed, size_t maxOutputBytes, std::string& error);

}  // namespace engine

// zlib/gzip decompression with a size cap.
#include "formats/Inflate.h"

#include <zlib.h>

#include <climits>

namespace engine {
namespace {

// Owns the z_stream so every return path ends it.
class InflateStream {
 public:
  InflateStream() = default;
  InflateStream(const InflateStream&) = delete;
  InflateStream& operator=(const InflateStream&) = delete;
  ~InflateStream() {
    if (open_) inflateEnd(&z_);
  }
  // windowBits 15 + 32: accept both the zlib and the gzip header.
  bool open() { return open_ = inflateInit2(&z_, 15 + 32) == Z_OK; }
  z_stream& get() { return z_; }

 private:
  z_stream z_{};
  bool open_ = false;
};

}  // namespace

std::optional<std::string> inflateStream(std::string_view compressed, size_t maxOutputBytes, std::string& error) {
  if (compressed.empty()) {
    error = "compressed data is empty";
    return std::nullopt;
  }
  if (compressed.size() > UINT_MAX) {
    error = "compressed data is too large";
    return std::nullopt;
  }
  InflateStream stream;
  if (!stream.open()) {
    error = "zlib could not start inflating";
    return std::nullopt;
  }
  z_stream& z = stream.get();
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  z.avail_in = static_cast<uInt>(compressed.size());

  std::string out;
  char chunk[16384];
  for (;;) {
    z.next_out = reinterpret_cast<Bytef*>(chunk);
    z.avail_out = sizeof chunk;
    const int rc = inflate(&z, Z_NO_FLUSH);
    const size_t produced = sizeof chunk - z.avail_out;
    if (out.size() + produced > maxOutputBytes) {
      error = "inflated data exceeds " + std::to_string(maxOutputBytes) + " bytes";
      return std::nullopt;
    }
    out.append(chunk, produced);
    if (rc == Z_STREAM_END) return out;
    // With a whole empty chunk on offer, "no progress" means the input ran out.
    if (rc == Z_BUF_ERROR) {
      error = "compressed data is truncated";
      return std::nullopt;
    }
    if (rc != Z_OK) {
      error = std::string("compressed data is damaged (") + (z.msg ? z.msg : "zlib error") + ")";
      return std::nullopt;
    }
  }
}

}  // namespace engine

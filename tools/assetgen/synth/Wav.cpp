/*
 * Writes a fixed header and then the samples into one byte vector, with every number going through
 * put16 or put32 in little-endian order.
 */
#include "assetgen/synth/Wav.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

void put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}

// The array size of 5 admits four-character literals; their closing zero is not written.
void putTag(std::vector<uint8_t>& out, const char (&tag)[5]) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

std::vector<uint8_t> encodeWav(const Pcm& sound) {
  constexpr uint16_t kChannels = 1;
  constexpr uint16_t kBits = 16;
  const auto dataBytes = static_cast<uint32_t>(sound.samples.size() * sizeof(int16_t));
  const auto rate = static_cast<uint32_t>(sound.sampleRate);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  putTag(out, "RIFF");
  // Counts what follows this field: the 44 header bytes less the first 8, plus the data.
  put32(out, 36 + dataBytes);
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, kChannels);
  put32(out, rate);
  put32(out, rate * kChannels * kBits / 8);
  put16(out, kChannels * kBits / 8);
  put16(out, kBits);
  putTag(out, "data");
  put32(out, dataBytes);
  for (float s : sound.samples) {
    // NaN and infinities become silence first, because clamp would let NaN through to lround.
    const float clamped = std::clamp(std::isfinite(s) ? s : 0.0f, -1.0f, 1.0f);
    // Full scale is symmetric: -1 becomes -32767, so -32768 never occurs.
    put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(clamped * 32767.0f))));
  }
  return out;
}

}  // namespace assetgen

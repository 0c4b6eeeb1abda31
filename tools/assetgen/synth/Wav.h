// Wav: 16-bit PCM RIFF/WAVE encoding of a mono sound.
#pragma once

#include <cstdint>
#include <vector>

#include "assetgen/synth/Pcm.h"

namespace assetgen {

// The canonical 44-byte header, then the samples clamped to -1..1 and
// rounded to 16 bits (no dither, so the bytes never vary).
std::vector<uint8_t> encodeWav(const Pcm& sound);

}  // namespace assetgen

/*
 * Provides the arithmetic for sound buffers: sizing, mixing, looping, echo, limiting, normalising
 * and fading. Apart from the two sizing helpers, the functions change the caller's buffer in place
 * and keep its length.
 */
#include "assetgen/synth/Pcm.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

size_t samplesFor(double seconds) {
  return seconds <= 0 ? 0 : static_cast<size_t>(std::lround(seconds * kSampleRate));
}

std::vector<float> silence(double seconds) { return std::vector<float>(samplesFor(seconds), 0.0f); }

void mixAt(std::vector<float>& dst, const std::vector<float>& src, long offset, float gain) {
  const long size = static_cast<long>(dst.size());
  for (size_t i = 0; i < src.size(); ++i) {
    const long at = offset + static_cast<long>(i);
    if (at < 0) continue;
    if (at >= size) break;
    dst[static_cast<size_t>(at)] += src[i] * gain;
  }
}

void mixWrapped(std::vector<float>& dst, const std::vector<float>& src, long offset, float gain) {
  const long size = static_cast<long>(dst.size());
  if (size == 0) return;
  // The remainder takes the offset's sign, so size is added before the second one: -3 in a loop of
  // 10 starts at 7.
  long at = ((offset % size) + size) % size;
  for (float s : src) {
    dst[static_cast<size_t>(at)] += s * gain;
    if (++at == size) at = 0;
  }
}

void echoWrapped(std::vector<float>& buffer, long delaySamples, float decay, int taps) {
  if (buffer.empty() || delaySamples <= 0) return;
  // Each tap reads this untouched copy, so echoes are not echoed again; decay 0.5 gives taps of
  // 0.5, 0.25, 0.125.
  const std::vector<float> dry = buffer;
  float gain = 1;
  for (int t = 1; t <= taps; ++t) {
    gain *= decay;
    mixWrapped(buffer, dry, delaySamples * t, gain);
  }
}

void softLimit(std::vector<float>& buffer, float drive) {
  if (drive <= 0) return;
  // This maps an input of 1 back to 1; louder input can still reach 1 / tanh(drive), about 1.31 at
  // drive 1.
  const float norm = 1.0f / std::tanh(drive);
  for (float& s : buffer) s = std::tanh(s * drive) * norm;
}

void normalizePeak(std::vector<float>& buffer, float peak) {
  float largest = 0;
  for (float s : buffer) largest = std::max(largest, std::fabs(s));
  if (largest <= 1e-9f) return;
  const float scale = peak / largest;
  for (float& s : buffer) s *= scale;
}

void fadeEdges(std::vector<float>& buffer, double seconds) {
  // Capping at half the buffer keeps the two ramps from overlapping on short sounds.
  const size_t n = std::min(samplesFor(seconds), buffer.size() / 2);
  for (size_t i = 0; i < n; ++i) {
    const float g = static_cast<float>(i) / static_cast<float>(n);
    buffer[i] *= g;
    buffer[buffer.size() - 1 - i] *= g;
  }
}

}  // namespace assetgen

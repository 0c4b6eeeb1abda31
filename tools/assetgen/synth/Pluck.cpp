#include "assetgen/synth/Pluck.h"

#include <algorithm>
#include <cmath>

#include "assetgen/core/Rng.h"
#include "assetgen/synth/Filter.h"
#include "assetgen/synth/Pcm.h"

namespace assetgen {

std::vector<float> renderPluck(const PluckSpec& spec) {
  const size_t n = samplesFor(spec.seconds);
  std::vector<float> out(n, 0.0f);
  if (n == 0 || spec.freqHz <= 0) return out;
  const size_t period = std::max<size_t>(2, static_cast<size_t>(std::lround(kSampleRate / spec.freqHz)));
  // The string starts as filtered noise: the filter sets how bright the pick is.
  Rng rng(spec.seed);
  LowPass pick(kSampleRate, 600 + 7000 * std::clamp(spec.brightness, 0.0, 1.0));
  std::vector<float> line(period);
  for (size_t i = 0; i < period; ++i) line[i] = pick.process(static_cast<float>(rng.bipolar()));
  // Remove the noise's offset so the string rings around zero.
  float mean = 0;
  for (float v : line) mean += v;
  mean /= static_cast<float>(period);
  for (float& v : line) v -= mean;

  size_t pos = 0;
  const float loss = static_cast<float>(std::clamp(spec.sustain, 0.0, 0.9999));
  for (size_t i = 0; i < n; ++i) {
    const size_t nextPos = (pos + 1) % period;
    const float value = line[pos];
    line[pos] = 0.5f * (value + line[nextPos]) * loss;
    pos = nextPos;
    out[i] = value * static_cast<float>(spec.gain);
  }
  // A short attack ramp and a tail fade keep both ends at zero.
  const size_t ramp = std::min<size_t>(samplesFor(0.002), n);
  for (size_t i = 0; i < ramp; ++i) out[i] *= static_cast<float>(i) / static_cast<float>(ramp);
  const size_t tail = std::min<size_t>(samplesFor(0.02), n);
  for (size_t i = 0; i < tail; ++i) out[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(tail);
  return out;
}

}  // namespace assetgen

// Pcm: a mono float sound and the mixing steps the synthesiser builds sounds
// with — placing, wrapping around a loop, echo, limiting, normalising.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace assetgen {

// Every generated sound uses this rate.
inline constexpr int kSampleRate = 44100;

struct Pcm {
  int sampleRate = kSampleRate;
  std::vector<float> samples;  // nominally -1..1

  double seconds() const { return static_cast<double>(samples.size()) / sampleRate; }
};

// Silence of the given length at kSampleRate.
std::vector<float> silence(double seconds);
size_t samplesFor(double seconds);

// Adds src * gain into dst from `offset`; what falls outside dst is dropped.
void mixAt(std::vector<float>& dst, const std::vector<float>& src, long offset, float gain = 1);
// As mixAt, but dst is a loop: samples past its end come back in at its start,
// which is what makes a loop's seam continuous.
void mixWrapped(std::vector<float>& dst, const std::vector<float>& src, long offset, float gain = 1);
// Feed-forward echo taps (`taps` repeats, each `decay` times the last), wrapped
// around the loop so the tail of the last bar rings into the first.
void echoWrapped(std::vector<float>& buffer, long delaySamples, float decay, int taps);
// tanh saturation: tames peaks of a busy mix without hard clipping.
void softLimit(std::vector<float>& buffer, float drive);
// Scales so the largest magnitude becomes `peak` (silence stays silence).
void normalizePeak(std::vector<float>& buffer, float peak);
// Fades the first and last `seconds` linearly, so a one-shot never clicks.
void fadeEdges(std::vector<float>& buffer, double seconds);

}  // namespace assetgen

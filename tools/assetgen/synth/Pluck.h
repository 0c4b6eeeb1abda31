// Pluck: a plucked string (Karplus-Strong) — the guitar and banjo of the music.
#pragma once

#include <cstdint>
#include <vector>

namespace assetgen {

struct PluckSpec {
  double freqHz = 220;
  double seconds = 1.0;     // total length; the last 20 ms fade to 0
  double brightness = 0.5;  // 0 = dull thumb pluck .. 1 = bright pick
  double sustain = 0.996;   // loop gain per period: higher rings longer
  double gain = 1;
  uint64_t seed = 1;
};

std::vector<float> renderPluck(const PluckSpec& spec);

}  // namespace assetgen

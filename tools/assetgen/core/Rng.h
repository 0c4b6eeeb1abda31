// Rng: a small seeded generator owned by one recipe, so scattered stars or
// noise come out the same whatever other recipes ran before or alongside.
#pragma once

#include <cstdint>

namespace assetgen {

class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}

  // splitmix64: tiny, well mixed, and fixed by its seed alone.
  uint64_t nextU64() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  double next() { return static_cast<double>(nextU64() >> 11) * (1.0 / 9007199254740992.0); }
  double range(double lo, double hi) { return lo + (hi - lo) * next(); }
  // Uniform in [-1, 1): white noise samples.
  double bipolar() { return next() * 2.0 - 1.0; }

 private:
  uint64_t state_;
};

}  // namespace assetgen

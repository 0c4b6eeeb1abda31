// lrand48-compatible generator shared by the whole game.
#include "engine/base/Random.h"

#include <mutex>

namespace engine {
namespace {

// Steps a 48-bit linear congruential state behind one mutex and derives integers and fractions
// from it. The same seed and order of calls repeat the same sequence.
constexpr std::uint64_t kMultiplier = 0x5DEECE66DULL;
constexpr std::uint64_t kIncrement = 0xB;
constexpr std::uint64_t kMask = (1ULL << 48) - 1;

struct RandomState {
  std::mutex mutex;
  // The C library's state before any srand48 call.
  std::uint64_t x = 0x1234ABCD330EULL;
};

RandomState& state() {
  static RandomState s;
  return s;
}

// Callers must hold the mutex; this changes the state without locking.
std::uint64_t step() {
  auto& s = state();
  s.x = (kMultiplier * s.x + kIncrement) & kMask;
  return s.x;
}

}  // namespace

void Random::seed(long seedValue) {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().x = ((static_cast<std::uint64_t>(seedValue) & 0xFFFFFFFFULL) << 16) | 0x330EULL;
}

long Random::next() {
  std::lock_guard<std::mutex> lock(state().mutex);
  // Dropping 17 of 48 bits leaves 31, so results span 0 to 2147483647.
  return static_cast<long>(step() >> 17);
}

double Random::nextDouble() {
  std::lock_guard<std::mutex> lock(state().mutex);
  return static_cast<double>(step()) / static_cast<double>(1ULL << 48);
}

// A non-positive n yields 0 without advancing the sequence.
long Random::roll(long n) { return n > 0 ? next() % n : 0; }

}  // namespace engine

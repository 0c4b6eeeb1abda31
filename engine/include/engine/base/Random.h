// The game's one random generator: the 48-bit linear congruential generator
// of the C library's lrand48/drand48, reproduced exactly so a seeded run
// draws the same numbers on any platform.
#pragma once

#include <cstdint>

namespace engine {

class Random {
 public:
  // srand48: the high 32 bits of the state come from the seed, the low 16
  // bits are 0x330E.
  static void seed(long seedValue);
  // lrand48: a non-negative 31-bit integer.
  static long next();
  // drand48: a uniform double in [0, 1).
  static double nextDouble();
  // next() % n for n > 0 ("a roll modulo n is the integer remainder"); 0 otherwise.
  static long roll(long n);
};

}  // namespace engine

// threadCpuSeconds: this thread's processor time. Benchmarks that compare two
// paths side by side time each with it: on a shared, loaded machine wall time
// mostly measures the neighbours.
#pragma once

#include <time.h>

inline double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

#pragma once
// Processor time in seconds, for measures of the work done rather than of the time waited: the whole
// process's (every thread, those that ended included) or the calling thread's alone.
#include <time.h>

namespace quorvel::bench {

inline double cpuSeconds(clockid_t clock) {
  timespec now{};
  ::clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

inline double processCpuSeconds() { return cpuSeconds(CLOCK_PROCESS_CPUTIME_ID); }

inline double threadCpuSeconds() { return cpuSeconds(CLOCK_THREAD_CPUTIME_ID); }

}  // namespace quorvel::bench

#pragma once
// Processor time in seconds, for measures of the work done rather than of the time waited: the whole
// process's (every thread, those that ended included), the calling thread's alone, or that of the X
// server this process started for its measures.
#include <dirent.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace quorvel::bench {

inline double cpuSeconds(clockid_t clock) {
  timespec now{};
  ::clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

inline double processCpuSeconds() { return cpuSeconds(CLOCK_PROCESS_CPUTIME_ID); }

inline double threadCpuSeconds() { return cpuSeconds(CLOCK_THREAD_CPUTIME_ID); }

// The CPU time of this process's child X server so far; 0 when it is not found.
inline double serverCpuSeconds() {
  DIR* processes = ::opendir("/proc");
  if (processes == nullptr) return 0;
  double seconds = 0;
  while (const dirent* entry = ::readdir(processes)) {
    std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
    std::string line;
    if (!std::getline(stat, line) || line.find("(Xvfb)") == std::string::npos) continue;
    // The fields after the name: state, parent, ... user time (12th), system time (13th).
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string state;
    long parent = 0;
    fields >> state >> parent;
    if (parent != ::getpid()) continue;
    std::string skipped;
    for (int field = 0; field < 9; ++field) fields >> skipped;
    double user = 0;
    double system = 0;
    fields >> user >> system;
    seconds = (user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
  }
  ::closedir(processes);
  return seconds;
}

}  // namespace quorvel::bench

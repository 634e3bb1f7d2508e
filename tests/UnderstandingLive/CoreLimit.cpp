/*
 * Narrows the affinity mask of the threads listed in /proc/self/task and puts the starting mask
 * back on destruction.
 */
#include "CoreLimit.h"

#include <dirent.h>
#include <sys/types.h>

#include <cstdlib>

namespace quorvel::testing {
namespace {

void holdEveryThreadTo(const cpu_set_t& cores) {
  DIR* threads = opendir("/proc/self/task");
  if (threads == nullptr) return;
  while (const dirent* thread = readdir(threads)) {
    const auto id = static_cast<pid_t>(std::atoi(thread->d_name));
    // The entries "." and ".." become 0, which would mean the calling thread.
    if (id > 0) sched_setaffinity(id, sizeof cores, &cores);
  }
  closedir(threads);
}

}  // namespace

CoreLimit::CoreLimit(int count) {
  CPU_ZERO(&all_);
  CPU_ZERO(&limited_);
  if (sched_getaffinity(0, sizeof all_, &all_) != 0) return;
  for (int core = 0, taken = 0; core < CPU_SETSIZE && taken < count; ++core) {
    if (CPU_ISSET(core, &all_)) {
      CPU_SET(core, &limited_);
      ++taken;
    }
  }
  // With cores 0, 2 and 5 allowed, a count of 4 finds three and changes nothing.
  held_ = CPU_COUNT(&limited_) == count;
  if (held_) holdEveryThreadTo(limited_);
}

CoreLimit::~CoreLimit() {
  if (held_) holdEveryThreadTo(all_);
}

}  // namespace quorvel::testing

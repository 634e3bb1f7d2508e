/*
 * Maps priorities to nice levels and keeps the class recorded for each thread in a thread-local.
 */
#include "QuorvelCore/Concurrency/Priority.h"

namespace quorvel {
namespace {
thread_local std::optional<Priority> threadPriority;
}

int niceLevel(Priority priority) {
  switch (priority) {
    case Priority::userInteractive:
      return -4;
    case Priority::userInitiated:
      return 0;
    case Priority::utility:
      return 10;
    case Priority::background:
      return 19;
  }
  // Reached only with a value outside the enumerators; it gets userInitiated's level.
  return 0;
}

std::optional<Priority> currentThreadPriority() { return threadPriority; }

void recordCurrentThreadPriority(Priority priority) { threadPriority = priority; }

}  // namespace quorvel

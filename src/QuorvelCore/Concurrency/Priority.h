#pragma once
// How urgent a thread's work is. Linux has no such class of its own: executors and writer threads
// record the class they run at and apply it as a nice level where the system allows:
// userInteractive -4 (needs the right to raise priority), userInitiated 0, utility 10, background 19.
// The raw values are the ones stored and reported elsewhere.
#include <optional>

namespace quorvel {

enum class Priority : int {
  background = 9,
  utility = 17,
  userInitiated = 25,
  userInteractive = 33,
};

int niceLevel(Priority priority);

// The class the calling thread was started at; none for threads the runtime did not start.
std::optional<Priority> currentThreadPriority();
void recordCurrentThreadPriority(Priority priority);

}  // namespace quorvel

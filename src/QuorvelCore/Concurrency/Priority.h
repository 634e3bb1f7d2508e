#pragma once
// How urgent an executor's work is. Threads apply it as a nice level where the system allows:
// userInteractive -4 (needs the right to raise priority), userInitiated 0, utility 10, background 19.
namespace quorvel {

enum class Priority { userInteractive, userInitiated, utility, background };

int niceLevel(Priority priority);

}  // namespace quorvel

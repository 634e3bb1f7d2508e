/*
 * Sets up the two serial executors and turns a limit in seconds into nanoseconds.
 */
#include "QuorvelCore/Concurrency/TimedWork.h"

#include <algorithm>
#include <cstdint>

namespace quorvel {

TimedWork::TimedWork(const std::string& label)
    : queue_(std::make_shared<SerialExecutor>(label, Priority::userInitiated)),
      deadlines_(std::make_shared<SerialExecutor>(label + ".deadlines", Priority::userInitiated)) {}

std::chrono::nanoseconds TimedWork::limit(double timeoutSeconds) {
  // A hundred years stands for "no limit" without overflowing a deadline.
  constexpr double longest = 100.0 * 365 * 24 * 60 * 60;
  // Negated so that NaN, which fails every ordered comparison, also gives zero.
  if (!(timeoutSeconds > 0)) {
    return std::chrono::nanoseconds(0);
  }
  // 1.5 gives 1,500,000,000; the cap gives about 3.15e18, within int64's 9.22e18.
  return std::chrono::nanoseconds(static_cast<std::int64_t>(std::min(timeoutSeconds, longest) * 1e9));
}

}  // namespace quorvel

/*
 * Records per thread which executor's job is running, so that isCurrent() is one pointer
 * comparison.
 */
#include "QuorvelCore/Concurrency/Executor.h"

#include "QuorvelCore/Concurrency/TaskContext.h"

namespace quorvel {
namespace {

thread_local const Executor* currentlyRunning = nullptr;

// Saves and restores rather than clears, so jobs can nest: if a job of A runs one of B through
// runJob(), B is current until that returns, then A again with its task context.
class JobScope {
 public:
  explicit JobScope(const Executor* executor)
      : previousExecutor_(currentlyRunning), previousContext_(detail::currentTaskContext()) {
    currentlyRunning = executor;
    detail::setCurrentTaskContext(nullptr);
  }
  JobScope(const JobScope&) = delete;
  JobScope& operator=(const JobScope&) = delete;
  ~JobScope() {
    currentlyRunning = previousExecutor_;
    detail::setCurrentTaskContext(previousContext_);
  }

 private:
  const Executor* previousExecutor_;
  detail::TaskContext* previousContext_;
};

}  // namespace

bool Executor::isCurrent() const { return currentlyRunning == this; }

namespace detail {

void runJob(const Executor* executor, Job& job) {
  JobScope scope(executor);
  job();
}

}  // namespace detail
}  // namespace quorvel

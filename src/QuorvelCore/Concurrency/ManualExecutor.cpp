#include "QuorvelCore/Concurrency/ManualExecutor.h"

#include <optional>
#include <utility>

namespace quorvel {

void ManualExecutor::enqueue(Job job) {
  std::lock_guard lock(mutex_);
  jobs_.push_back(std::move(job));
}

bool ManualExecutor::runOne() {
  std::optional<Job> job;
  {
    std::lock_guard lock(mutex_);
    if (jobs_.empty()) {
      return false;
    }
    job.emplace(std::move(jobs_.front()));
    jobs_.pop_front();
  }
  detail::runJob(this, *job);
  return true;
}

std::size_t ManualExecutor::runUntilIdle() {
  std::size_t count = 0;
  while (runOne()) {
    ++count;
  }
  return count;
}

std::size_t ManualExecutor::pendingCount() const {
  std::lock_guard lock(mutex_);
  return jobs_.size();
}

}  // namespace quorvel

#include "QuorvelCore/Concurrency/ManualExecutor.h"

#include <optional>
#include <utility>

namespace quorvel {

// The queue is emptied under the lock but dropped outside it, once closed: a job's captures may
// enqueue again while they go.
ManualExecutor::~ManualExecutor() {
  std::deque<Job> dropped;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    dropped.swap(jobs_);
  }
}

void ManualExecutor::enqueue(Job job) {
  std::unique_lock lock(mutex_);
  if (closed_) {
    lock.unlock();
    job = nullptr;
    return;
  }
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

#pragma once
// An executor that runs nothing until told to: tests drive it from their own thread and see every
// turn in order. Jobs may be enqueued from any thread. Jobs still queued at destruction are dropped, and
// so are jobs enqueued from then on (dropping a job may enqueue another).
#include <cstddef>
#include <deque>
#include <mutex>

#include "QuorvelCore/Concurrency/Executor.h"

namespace quorvel {

class ManualExecutor final : public Executor {
 public:
  ManualExecutor() = default;
  ~ManualExecutor() override;

  void enqueue(Job job) override;

  // Runs the oldest job; false when there was none.
  bool runOne();
  // Runs jobs, including those they enqueue, until none is left; gives how many ran.
  std::size_t runUntilIdle();
  std::size_t pendingCount() const;

 private:
  mutable std::mutex mutex_;
  std::deque<Job> jobs_;
  bool closed_ = false;
};

}  // namespace quorvel

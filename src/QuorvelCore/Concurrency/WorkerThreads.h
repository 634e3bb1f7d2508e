#pragma once
// The threads behind SerialExecutor and ThreadPool: a FIFO of jobs served by a fixed number of named
// threads at one priority. Destruction lets the threads finish the jobs already queued; it waits for
// them, except when it happens on one of them, where the threads end by themselves.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Concurrency/Priority.h"

namespace quorvel::detail {

class WorkerThreads {
 public:
  WorkerThreads(const Executor& owner, std::string_view label, Priority priority, std::size_t count);
  WorkerThreads(const WorkerThreads&) = delete;
  WorkerThreads& operator=(const WorkerThreads&) = delete;
  ~WorkerThreads();

  void enqueue(Job job);
  // Enqueues `job` once `deadline` (nanoseconds on `clock`) has passed; dropped if the threads are
  // gone by then.
  void enqueueAt(clockid_t clock, std::int64_t deadline, Job job);

  struct Queue;

 private:
  std::shared_ptr<Queue> queue_;
  std::vector<std::thread> threads_;
};

}  // namespace quorvel::detail

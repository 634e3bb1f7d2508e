#pragma once
// A few threads sharing one FIFO of jobs, for detached work that needs no order. globalExecutor() gives
// the process-wide pool of a priority, made on first use and kept until the process ends.
#include <cstddef>
#include <string>

#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Concurrency/Priority.h"
#include "QuorvelCore/Concurrency/WorkerThreads.h"

namespace quorvel {

class ThreadPool final : public Executor {
 public:
  ThreadPool(const std::string& label, std::size_t threadCount, Priority priority);

  void enqueue(Job job) override;

 private:
  detail::WorkerThreads workers_;
};

Executor& globalExecutor(Priority priority = Priority::userInitiated);

}  // namespace quorvel

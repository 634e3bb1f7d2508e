#pragma once
// One thread running jobs in the order they were enqueued: an actor's executor, or a serial queue.
// The thread is named after the label (cut to the 15 bytes Linux keeps) and runs at the priority's
// nice level where allowed. Destroying the executor lets it finish the jobs already enqueued and
// waits for them (unless that happens inside one of its own jobs); timed jobs not yet due are dropped.
#include <chrono>
#include <ctime>
#include <cstdint>
#include <future>
#include <string>
#include <type_traits>
#include <utility>

#include "QuorvelCore/Concurrency/Clocks.h"
#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Concurrency/Priority.h"
#include "QuorvelCore/Concurrency/WorkerThreads.h"

namespace quorvel {

class SerialExecutor final : public Executor {
 public:
  explicit SerialExecutor(std::string label, Priority priority = Priority::userInitiated);

  const std::string& label() const { return label_; }
  Priority priority() const { return priority_; }

  void enqueue(Job job) override;
  void async(Job job) { enqueue(std::move(job)); }

  // Runs `fn` on this executor and gives its value, rethrowing what it throws. Called from one of this
  // executor's own jobs it runs `fn` inline; otherwise it blocks the calling thread, so it must not be
  // called from a thread that the jobs ahead of `fn` wait for.
  template <class F>
  std::invoke_result_t<F&> sync(F fn) {
    if (isCurrent()) {
      return fn();
    }
    std::packaged_task<std::invoke_result_t<F&>()> task(std::move(fn));
    auto result = task.get_future();
    enqueue(std::move(task));
    return result.get();
  }

  // Enqueues `job` once `deadline` has passed on the deadline's clock. Jobs with equal deadlines keep
  // their order.
  template <clockid_t Clock>
  void asyncAfter(std::chrono::time_point<PosixClock<Clock>, std::chrono::nanoseconds> deadline, Job job) {
    workers_.enqueueAt(Clock, deadline.time_since_epoch().count(), std::move(job));
  }

 private:
  std::string label_;
  Priority priority_;
  detail::WorkerThreads workers_;
};

}  // namespace quorvel

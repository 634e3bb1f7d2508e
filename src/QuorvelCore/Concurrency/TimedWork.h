#pragma once
// Runs blocking work on a serial executor of its own and lets a task wait for it with a time limit:
// `co_await timedWork.perform(timeoutSeconds, fallback, work)` gives the work's value when the work
// ends in time, else the fallback at the deadline, which a second executor (label + ".deadlines")
// keeps. A negative or NaN timeout counts as zero. The work is never interrupted: an overdue work
// runs on to its end and its value is dropped, and work queued behind it waits, its time limit
// counting from its own submission. Submitted work keeps both executors alive, so destroying the
// TimedWork neither waits for a running work nor keeps a waiting caller from its deadline.
#include <chrono>
#include <concepts>
#include <memory>
#include <string>
#include <utility>

#include "QuorvelCore/Concurrency/Clocks.h"
#include "QuorvelCore/Concurrency/Continuation.h"
#include "QuorvelCore/Concurrency/ResumeOnce.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Concurrency/Task.h"

namespace quorvel {

class TimedWork {
 public:
  explicit TimedWork(const std::string& label);

  const SerialExecutor& queue() const { return *queue_; }
  const SerialExecutor& deadlines() const { return *deadlines_; }

  // `work` runs on another thread and must not throw.
  template <class T, class Work>
  requires std::convertible_to<std::invoke_result_t<Work&>, T> Task<T> perform(double timeoutSeconds, T onTimeout,
                                                                               Work work)
  const { return performOn(queue_, deadlines_, timeoutSeconds, std::move(onTimeout), std::move(work)); }

 private:
  // The time limit as a duration: negative and NaN count as zero, and very long ones are capped.
  static std::chrono::nanoseconds limit(double timeoutSeconds);

  template <class T, class Work>
  static Task<T> performOn(std::shared_ptr<SerialExecutor> queue, std::shared_ptr<SerialExecutor> deadlines,
                           double timeoutSeconds, T onTimeout, Work work) {
    co_return co_await withContinuation<T>([&](Continuation<T> continuation) {
      auto guard = std::make_shared<ResumeOnce<T>>(std::move(continuation));
      queue->async([queue, guard, work = std::move(work)]() mutable { guard->resume(work()); });
      const auto deadline = ContinuousClock::now() + limit(timeoutSeconds);
      deadlines->asyncAfter(deadline, [deadlines, guard, onTimeout = std::move(onTimeout)]() mutable {
        guard->resume(std::move(onTimeout));
      });
    });
  }

  std::shared_ptr<SerialExecutor> queue_;
  std::shared_ptr<SerialExecutor> deadlines_;
};

}  // namespace quorvel

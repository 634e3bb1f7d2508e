#pragma once
// `co_await sleep(duration)` suspends the running task for at least `duration` on the clock (the
// continuous clock unless named) and gives success, or Cancelled as soon as the task is cancelled,
// also when it already was. Either way the task goes on on its own executor.
#include <chrono>
#include <coroutine>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <stop_token>

#include "QuorvelCore/Concurrency/Cancellation.h"
#include "QuorvelCore/Concurrency/Clocks.h"
#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Concurrency/Rendezvous.h"
#include "QuorvelCore/Expected.h"
#include "QuorvelCore/SaturatingTime.h"

namespace quorvel {
namespace detail {

class SleepAwaiter {
 public:
  using ResumesOnTaskExecutor = void;

  SleepAwaiter(clockid_t clock, std::int64_t deadline) : clock_(clock), deadline_(deadline) {}
  SleepAwaiter(const SleepAwaiter&) = delete;
  SleepAwaiter& operator=(const SleepAwaiter&) = delete;

  bool await_ready() const noexcept;
  bool await_suspend(std::coroutine_handle<> awaiting);
  Expected<void, Cancelled> await_resume();

 private:
  clockid_t clock_;
  std::int64_t deadline_;
  // True when the deadline passed, false when the task was cancelled first.
  std::shared_ptr<Rendezvous<bool>> woken_;
  std::optional<std::stop_callback<Job>> onCancel_;
  std::uint64_t timer_ = 0;
};

}  // namespace detail

template <clockid_t Clock>
detail::SleepAwaiter sleepUntil(std::chrono::time_point<PosixClock<Clock>, std::chrono::nanoseconds> deadline) {
  return detail::SleepAwaiter(Clock, deadline.time_since_epoch().count());
}

template <class Clock = ContinuousClock>
detail::SleepAwaiter sleep(std::chrono::nanoseconds duration) {
  return sleepUntil(SaturatingTime::sum(Clock::now(), duration));
}

}  // namespace quorvel

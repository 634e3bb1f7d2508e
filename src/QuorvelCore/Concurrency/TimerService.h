#pragma once
// The one timer thread of the process. It waits on a timerfd per clock, so deadlines on the continuous
// clock (CLOCK_BOOTTIME) also pass while the computer sleeps, and runs each due job on its own thread:
// jobs only hand work on (enqueue it, resume a task) and must be short. Jobs with equal deadlines run in
// the order they were scheduled. The service lives until the process ends.
#include <cstdint>
#include <ctime>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "QuorvelCore/Concurrency/Executor.h"

namespace quorvel {

class TimerService {
 public:
  using TimerId = std::uint64_t;

  static TimerService& shared();

  // `clock` is CLOCK_BOOTTIME or CLOCK_MONOTONIC; `deadline` in nanoseconds on it (a past one runs soon).
  TimerId schedule(clockid_t clock, std::int64_t deadline, Job job);
  // Drops the job unless it already ran or is running.
  void cancel(TimerId id);

  TimerService(const TimerService&) = delete;
  TimerService& operator=(const TimerService&) = delete;

 private:
  TimerService();
  void serve();
  void runDueJobs();
  void arm(std::size_t clockIndex);

  using Key = std::pair<std::int64_t, TimerId>;
  struct ClockTimers {
    clockid_t clock;
    int timerFd;
    std::map<Key, Job> pending;
  };

  std::mutex mutex_;
  ClockTimers clocks_[2];
  std::unordered_map<TimerId, std::pair<std::size_t, Key>> index_;
  TimerId lastId_ = 0;
};

}  // namespace quorvel

#include "QuorvelCore/Concurrency/TimerService.h"

#include <poll.h>
#include <pthread.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdlib>
#include <thread>
#include <vector>

namespace quorvel {
namespace {

constexpr std::int64_t nanosecondsPerSecond = 1'000'000'000;

std::int64_t now(clockid_t clock) {
  timespec time{};
  clock_gettime(clock, &time);
  return static_cast<std::int64_t>(time.tv_sec) * nanosecondsPerSecond + time.tv_nsec;
}

int makeTimerFd(clockid_t clock) {
  const int fd = timerfd_create(clock, TFD_CLOEXEC | TFD_NONBLOCK);
  if (fd < 0) {
    // Without its timers the process cannot keep a single deadline.
    std::abort();
  }
  return fd;
}

}  // namespace

TimerService& TimerService::shared() {
  // Never destroyed: its thread may still be waiting while other statics go away at exit.
  static TimerService* const service = new TimerService();
  return *service;
}

TimerService::TimerService()
    : clocks_{{CLOCK_BOOTTIME, makeTimerFd(CLOCK_BOOTTIME), {}}, {CLOCK_MONOTONIC, makeTimerFd(CLOCK_MONOTONIC), {}}} {
  std::thread([this] { serve(); }).detach();
}

TimerService::TimerId TimerService::schedule(clockid_t clock, std::int64_t deadline, Job job) {
  const std::size_t clockIndex = clock == CLOCK_BOOTTIME ? 0 : 1;
  assert((clock == CLOCK_BOOTTIME || clock == CLOCK_MONOTONIC) && "timers run on the boot-time or monotonic clock");
  std::lock_guard lock(mutex_);
  const TimerId id = ++lastId_;
  const Key key{std::max<std::int64_t>(deadline, 0), id};
  auto& pending = clocks_[clockIndex].pending;
  pending.emplace(key, std::move(job));
  index_.emplace(id, std::pair{clockIndex, key});
  if (pending.begin()->first == key) {
    arm(clockIndex);
  }
  return id;
}

void TimerService::cancel(TimerId id) {
  Job dropped;
  {
    std::lock_guard lock(mutex_);
    const auto found = index_.find(id);
    if (found == index_.end()) {
      return;
    }
    auto& pending = clocks_[found->second.first].pending;
    const auto entry = pending.find(found->second.second);
    dropped = std::move(entry->second);
    pending.erase(entry);
    index_.erase(found);
  }
  // The job's captures are released here, outside the lock.
}

// Sets the clock's timerfd to its earliest deadline, or disarms it. Called with the lock held.
void TimerService::arm(std::size_t clockIndex) {
  ClockTimers& timers = clocks_[clockIndex];
  itimerspec setting{};
  if (!timers.pending.empty()) {
    const std::int64_t deadline = timers.pending.begin()->first.first;
    setting.it_value.tv_sec = deadline / nanosecondsPerSecond;
    setting.it_value.tv_nsec = deadline % nanosecondsPerSecond;
    if (setting.it_value.tv_sec == 0 && setting.it_value.tv_nsec == 0) {
      // An all-zero setting would disarm the timer instead of firing it.
      setting.it_value.tv_nsec = 1;
    }
  }
  timerfd_settime(timers.timerFd, TFD_TIMER_ABSTIME, &setting, nullptr);
}

void TimerService::serve() {
  pthread_setname_np(pthread_self(), "timers");
  pollfd fds[2] = {{clocks_[0].timerFd, POLLIN, 0}, {clocks_[1].timerFd, POLLIN, 0}};
  for (;;) {
    if (poll(fds, 2, -1) < 0 && errno != EINTR) {
      std::abort();
    }
    for (const pollfd& fd : fds) {
      std::uint64_t expirations = 0;
      if (fd.revents & POLLIN) {
        // Only clears the readiness; the maps say what is due.
        [[maybe_unused]] const ssize_t read = ::read(fd.fd, &expirations, sizeof expirations);
      }
    }
    runDueJobs();
  }
}

void TimerService::runDueJobs() {
  std::vector<Job> due;
  {
    std::lock_guard lock(mutex_);
    for (std::size_t clockIndex = 0; clockIndex < 2; ++clockIndex) {
      auto& pending = clocks_[clockIndex].pending;
      const std::int64_t current = now(clocks_[clockIndex].clock);
      while (!pending.empty() && pending.begin()->first.first <= current) {
        index_.erase(pending.begin()->first.second);
        due.push_back(std::move(pending.begin()->second));
        pending.erase(pending.begin());
      }
      arm(clockIndex);
    }
  }
  for (Job& job : due) {
    job();
  }
}

}  // namespace quorvel

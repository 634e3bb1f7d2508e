/*
 * Parks each sleeping task as a continuation under a rising number, until advance() or a
 * cancellation takes it out of the map. Whoever removes the entry under the lock resumes it, so a
 * sleeper is woken once.
 */
#include "CaptureBar/Doubles/ManualCountdownClock.h"

#include <optional>
#include <utility>

namespace quorvel {

Task<Expected<void, Cancelled>> ManualCountdownClock::sleep(double seconds) {
  std::uint64_t id = 0;
  {
    std::lock_guard guard(lock_);
    id = nextSleeper_++;
  }
  // Installed before the sleeper exists: a cancellation that comes first finds none, and the check
  // below, made under the same lock, sees it.
  const CancellationHandler onCancel([this, id] { cancel(id); });
  co_return co_await withContinuation<Expected<void, Cancelled>>([&](Wake wake) {
    bool cancelledAlready = false;
    {
      std::lock_guard guard(lock_);
      sleeps_.push_back(seconds);
      cancelledAlready = isCancelled();
      // The deadline counts from the clock's present time: a sleep of 3 begun at 2 is due at 5, so
      // advancing to 4 leaves it waiting and advancing to 5 wakes it.
      if (!cancelledAlready) sleepers_.emplace(id, Sleeper{now_ + seconds, wake});
    }
    if (cancelledAlready) wake.resume(unexpected(Cancelled{}));
  });
}

void ManualCountdownClock::advance(double seconds) {
  std::vector<Wake> due;
  {
    std::lock_guard guard(lock_);
    now_ += seconds;
    for (auto sleeper = sleepers_.begin(); sleeper != sleepers_.end();) {
      if (sleeper->second.deadline <= now_) {
        due.push_back(std::move(sleeper->second.wake));
        sleeper = sleepers_.erase(sleeper);
      } else {
        ++sleeper;
      }
    }
  }
  // The due sleepers were collected first, so a sleep begun by a woken task waits for a later
  // advance. Resuming under the lock could deadlock if that task called the clock at once.
  for (const Wake& wake : due) wake.resume(Expected<void, Cancelled>());
}

void ManualCountdownClock::cancel(std::uint64_t sleeper) {
  std::optional<Wake> wake;
  {
    std::lock_guard guard(lock_);
    const auto found = sleepers_.find(sleeper);
    // Not found means the sleeper was already woken or not yet registered.
    if (found == sleepers_.end()) return;
    wake.emplace(std::move(found->second.wake));
    sleepers_.erase(found);
  }
  wake->resume(unexpected(Cancelled{}));
}

std::vector<double> ManualCountdownClock::requestedSleeps() const {
  std::lock_guard guard(lock_);
  return sleeps_;
}

std::size_t ManualCountdownClock::sleeperCount() const {
  std::lock_guard guard(lock_);
  return sleepers_.size();
}

double ManualCountdownClock::now() const {
  std::lock_guard guard(lock_);
  return now_;
}

}  // namespace quorvel

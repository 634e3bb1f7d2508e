#pragma once
// A countdown clock whose time moves only when a test advances it. A sleep waits until an advance
// brings the clock to or past its deadline (a sleep of 0 or less waits for the next advance too), or
// fails at once when its task is, or gets, cancelled. Safe to call from any thread; sleepers are woken
// outside the lock, in the order they began to sleep.
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "CaptureBar/Clock/CountdownClock.h"
#include "QuorvelCore/Concurrency/Continuation.h"

namespace quorvel {

class ManualCountdownClock final : public CountdownClock {
 public:
  Task<Expected<void, Cancelled>> sleep(double seconds) override;

  // Moves the clock forward and wakes every sleep that is due.
  void advance(double seconds);

  // Every duration asked for, cancelled sleeps included, in call order.
  std::vector<double> requestedSleeps() const;
  std::size_t sleeperCount() const;
  double now() const;

 private:
  using Wake = Continuation<Expected<void, Cancelled>>;
  struct Sleeper {
    double deadline;
    Wake wake;
  };

  // Removes the sleeper and lets it fail as cancelled, if it still sleeps.
  void cancel(std::uint64_t sleeper);

  mutable std::mutex lock_;
  double now_ = 0;
  std::uint64_t nextSleeper_ = 0;
  // By the order the sleeps began.
  std::map<std::uint64_t, Sleeper> sleepers_;
  std::vector<double> sleeps_;
};

}  // namespace quorvel

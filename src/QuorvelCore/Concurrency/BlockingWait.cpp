/*
 * A one-time flag under a mutex, with a condition variable to wake the blocked thread. Copies of a
 * signal share the state, so a raise that comes after the waiter timed out still finds it alive.
 */
#include "QuorvelCore/Concurrency/BlockingWait.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace quorvel::detail {

struct CompletionSignal::State {
  std::mutex mutex;
  std::condition_variable raised;
  bool isRaised = false;
};

std::shared_ptr<CompletionSignal::State> CompletionSignal::makeState() { return std::make_shared<State>(); }

void CompletionSignal::raise() {
  {
    std::lock_guard lock(state_->mutex);
    state_->isRaised = true;
  }
  state_->raised.notify_all();
}

bool CompletionSignal::waitFor(std::chrono::nanoseconds timeout) {
  // Far enough for any bounded wait, and short of overflowing the clock's time points.
  constexpr std::chrono::nanoseconds longest = std::chrono::hours(24 * 365 * 100);
  std::unique_lock lock(state_->mutex);
  // The predicate covers spurious wakeups and a raise made before the wait began.
  return state_->raised.wait_for(lock, std::min(timeout, longest), [this] { return state_->isRaised; });
}

}  // namespace quorvel::detail

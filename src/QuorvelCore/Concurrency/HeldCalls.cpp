/*
 * Parks callers of pass() as continuations in a first-in, first-out queue while the flag is set;
 * both releases take them out under the mutex and resume them after unlocking.
 */
#include "QuorvelCore/Concurrency/HeldCalls.h"

#include <optional>
#include <utility>

namespace quorvel {

void HeldCalls::hold() {
  const std::lock_guard guard(lock_);
  holding_ = true;
}

// Leaves holding_ as it is, so later calls still queue.
bool HeldCalls::releaseOne() {
  std::optional<Continuation<void>> next;
  {
    const std::lock_guard guard(lock_);
    if (waiting_.empty()) return false;
    next.emplace(std::move(waiting_.front()));
    waiting_.pop_front();
  }
  next->resume();
  return true;
}

void HeldCalls::releaseAll() {
  std::deque<Continuation<void>> released;
  {
    const std::lock_guard guard(lock_);
    // Cleared in the same locked section as the swap, so no call can queue after it and be
    // stranded.
    holding_ = false;
    released.swap(waiting_);
  }
  for (const Continuation<void>& call : released) call.resume();
}

std::size_t HeldCalls::waiting() const {
  const std::lock_guard guard(lock_);
  return waiting_.size();
}

Task<void> HeldCalls::pass() {
  auto park = [this](Continuation<void> call) {
    std::unique_lock guard(lock_);
    if (holding_) {
      waiting_.push_back(std::move(call));
      return;
    }
    guard.unlock();
    call.resume();
  };
  co_await withContinuation<void>(std::move(park));
}

}  // namespace quorvel

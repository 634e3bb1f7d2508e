/*
 * Hands one outcome from whichever of complete and abandon comes first to the waiter, in either
 * order: wait finds it stored or leaves its continuation. Both sides resume outside the lock, so
 * resumed code may call back in.
 */
#include "Capture/StartAttempt.h"

namespace quorvel {

Task<StartAttempt::Outcome> StartAttempt::wait() {
  const auto park = [this](Continuation<Outcome> resume) {
    std::optional<Outcome> found;
    {
      const std::lock_guard lock(mutex_);
      if (outcome_) {
        found = outcome_;
      } else {
        waiter_ = resume;
      }
    }
    if (found) resume.resume(std::move(*found));
  };
  co_return co_await withContinuation<Outcome>(park);
}

bool StartAttempt::complete(Outcome outcome) { return settle(std::move(outcome), false); }

bool StartAttempt::abandon(CaptureError error) { return settle(unexpected(std::move(error)), true); }

bool StartAttempt::settle(Outcome outcome, bool abandoning) {
  std::optional<Continuation<Outcome>> waiting;
  {
    const std::lock_guard lock(mutex_);
    if (abandoned_ || outcome_) return false;
    abandoned_ = abandoning;
    // Copied, so that it stays for a later wait while the original goes to the present waiter.
    outcome_ = outcome;
    waiting.swap(waiter_);
  }
  if (waiting) waiting->resume(std::move(outcome));
  return true;
}

}  // namespace quorvel

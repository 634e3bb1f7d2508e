/*
 * Passes one outcome from the writer to its waiters, whichever side comes first.
 */
#include "Capture/WriterCompletion.h"

namespace quorvel {

Task<WriterOutcome> WriterCompletion::value() {
  const auto wait = [this](Continuation<WriterOutcome> resume) {
    std::optional<WriterOutcome> found;
    {
      const std::lock_guard lock(mutex_);
      // Checking and queueing share one lock, so complete() cannot slip in between and leave a
      // waiter that is never resumed.
      if (outcome_) {
        found = outcome_;
      } else {
        waiters_.push_back(resume);
      }
    }
    if (found) resume.resume(std::move(*found));
  };
  co_return co_await withContinuation<WriterOutcome>(wait);
}

void WriterCompletion::complete(WriterOutcome outcome) {
  std::vector<Continuation<WriterOutcome>> waiting;
  {
    const std::lock_guard lock(mutex_);
    if (outcome_) return;
    outcome_ = outcome;
    // Emptying the list under the lock ensures each waiter is resumed once.
    waiting.swap(waiters_);
  }
  for (const auto& waiter : waiting) waiter.resume(outcome);
}

}  // namespace quorvel

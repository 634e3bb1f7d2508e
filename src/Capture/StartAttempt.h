#pragma once
// Where the start thread hands its outcome to the waiting start(), and where a time-out or stop()
// gives up on it. Whichever of complete() and abandon() comes first wins; the waiter is resumed once,
// after the lock is released.
#include <mutex>
#include <optional>

#include "Capture/CaptureError.h"
#include "Capture/StartedResources.h"
#include "QuorvelCore/Concurrency/Continuation.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Expected.h"

namespace quorvel {

class StartAttempt {
 public:
  using Outcome = Expected<StartedResources, CaptureError>;

  Task<Outcome> wait();
  // False when the attempt was abandoned or already has an outcome: the caller then owns the resources.
  bool complete(Outcome outcome);
  // False when the attempt already has an outcome.
  bool abandon(CaptureError error);

 private:
  // Stores the outcome when the attempt is open, taking the waiter out.
  bool settle(Outcome outcome, bool abandoning);

  std::mutex mutex_;
  bool abandoned_ = false;
  std::optional<Outcome> outcome_;
  std::optional<Continuation<Outcome>> waiter_;
};

}  // namespace quorvel

#pragma once
// The clock that paces countdowns and waits. A failed sleep means the waiting task was cancelled; every
// caller treats it as a quiet stop and never shows it.
#include "QuorvelCore/Concurrency/Cancellation.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Expected.h"

namespace quorvel {

class CountdownClock {
 public:
  virtual ~CountdownClock() = default;

  // Returns once the seconds have passed; fails promptly when the task is, or gets, cancelled.
  virtual Task<Expected<void, Cancelled>> sleep(double seconds) = 0;
};

}  // namespace quorvel

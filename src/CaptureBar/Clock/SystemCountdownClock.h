#pragma once
// The countdown clock of the running system: a cancellable sleep on the continuous clock, which goes on
// counting while the computer sleeps.
#include "CaptureBar/Clock/CountdownClock.h"

namespace quorvel {

class SystemCountdownClock final : public CountdownClock {
 public:
  // A negative or NaN duration does not wait; one too long to represent waits for about a century.
  Task<Expected<void, Cancelled>> sleep(double seconds) override;
};

}  // namespace quorvel

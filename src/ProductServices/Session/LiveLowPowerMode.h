#pragma once
// Holds the reading jobs while the computer saves power: power-profiles-daemon on the system bus has
// the profile "power-saver" active. Without the service, or when it does not answer in time, the
// answer is false. Change notices count only when they come from the connection that owns the
// service's name, so no other client can hold the jobs with a forged signal.
#include "Understanding/Jobs/UnderstandingPauseSource.h"

namespace quorvel {

class LiveLowPowerMode final : public UnderstandingPauseSource {
 public:
  // Asked on a pool thread.
  Task<bool> isPaused() override;
  // Each stream has a bus connection and a thread of its own while it lives.
  AsyncStream<bool> pauseStates() override;
};

}  // namespace quorvel

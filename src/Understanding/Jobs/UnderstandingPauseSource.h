#pragma once
// Something that can hold the understanding queue still (a running screen recording, low-power mode).
#include <cstddef>

#include "QuorvelCore/Concurrency/AsyncStream.h"
#include "QuorvelCore/Concurrency/Task.h"

namespace quorvel {

class UnderstandingPauseSource {
 public:
  // How many states a listener's stream keeps unread; older ones are dropped.
  static constexpr std::size_t bufferedStates = 8;

  virtual ~UnderstandingPauseSource() = default;

  // The state now.
  virtual Task<bool> isPaused() = 0;

  // A new stream for each call: first the state at the moment of the call, then every state the
  // source turns to afterwards, keeping the newest `bufferedStates` unread ones. Listeners accept the
  // same value twice in a row. Dropping the stream makes the source forget the listener.
  virtual AsyncStream<bool> pauseStates() = 0;
};

}  // namespace quorvel

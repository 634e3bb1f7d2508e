#pragma once
// Events of the computer that end a running series: it is about to sleep, or the session switched to
// another user.
#include "QuorvelCore/Concurrency/AsyncStream.h"

namespace quorvel {

enum class SeriesInterruption { computerWillSleep, userSwitched };

class SeriesInterruptions {
 public:
  virtual ~SeriesInterruptions() = default;

  // A new stream for every call, followed once per started series.
  virtual AsyncStream<SeriesInterruption> events() = 0;
};

}  // namespace quorvel

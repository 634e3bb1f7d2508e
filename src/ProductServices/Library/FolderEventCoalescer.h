#pragma once
// Paces the wake-ups of the library indexer: the first change after a quiet spell is told at once,
// changes that follow within the latency are gathered and told once when it has passed. Pure: the
// caller passes the time, so the pacing is checked on a manual clock.
#include <optional>

#include "QuorvelCore/Concurrency/Clocks.h"

namespace quorvel {

class FolderEventCoalescer {
 public:
  using TimePoint = ContinuousClock::time_point;
  using Duration = ContinuousClock::duration;

  explicit FolderEventCoalescer(Duration latency) : latency_(latency) {}

  // A change arrived at `now`: true when it is to be told at once.
  bool arrived(TimePoint now);
  // When the gathered changes are due; nothing while none wait.
  std::optional<TimePoint> dueAt() const;
  // True when gathered changes are due at `now`, which tells them.
  bool takeDue(TimePoint now);

 private:
  Duration latency_;
  std::optional<TimePoint> lastTold_;
  bool gathering_ = false;
};

}  // namespace quorvel

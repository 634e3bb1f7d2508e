/*
 * Counts a snapshot's unfinished jobs afresh on each call, so no stored total can go stale.
 */
#include "Understanding/Jobs/UnderstandingQueueSnapshot.h"

#include <algorithm>

namespace quorvel {

std::int64_t UnderstandingQueueSnapshot::activeCount() const {
  return std::ranges::count_if(jobs, [](const UnderstandingJobSnapshot& snapshot) { return !snapshot.phase.isDone(); });
}

}  // namespace quorvel

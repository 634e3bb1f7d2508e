#pragma once
// What the understanding queue shows its followers: its jobs with their phases, and what holds it
// paused.
#include <cstdint>
#include <set>
#include <vector>

#include "QuorvelCore/Text/Uuid.h"
#include "Understanding/Jobs/UnderstandingJob.h"
#include "Understanding/Jobs/UnderstandingJobPhase.h"
#include "Understanding/Jobs/UnderstandingPauseReason.h"

namespace quorvel {

struct UnderstandingJobSnapshot {
  UnderstandingJob job;
  UnderstandingJobPhase phase;

  const Uuid& id() const { return job.id; }

  bool operator==(const UnderstandingJobSnapshot&) const = default;
};

struct UnderstandingQueueSnapshot {
  // In the board's order.
  std::vector<UnderstandingJobSnapshot> jobs;
  std::set<UnderstandingPauseReason> pausedBy;

  bool isPaused() const { return !pausedBy.empty(); }
  // The jobs not done yet: queued, running or waiting.
  std::int64_t activeCount() const;

  // The jobs in the same order; the reasons as sets.
  bool operator==(const UnderstandingQueueSnapshot&) const = default;
};

}  // namespace quorvel

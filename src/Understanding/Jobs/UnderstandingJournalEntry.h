#pragma once
// One job as the job journal keeps it, with the runs counted so far and why it waits, if it does.
#include <cstdint>
#include <optional>

#include "Understanding/Speech/SpeechAssetState.h"
#include "Understanding/Jobs/UnderstandingJob.h"

namespace quorvel {

struct UnderstandingJournalEntry {
  UnderstandingJob job;
  // The runs of the job that the queue has counted.
  std::int64_t attempts = 0;
  // Present while the job waits because transcription is unavailable.
  std::optional<TranscriptionUnavailable> waitingFor;

  bool operator==(const UnderstandingJournalEntry&) const = default;
};

}  // namespace quorvel

#pragma once
// What the library indexer asks of the understanding job queue. The queue is an actor: the
// asynchronous calls hop onto its executor; `snapshot` and `updates` answer at once on any thread.
// LiveIndexerQueue passes each call to an UnderstandingJobQueue; FakeIndexerQueue records them for
// the indexer's tests.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "QuorvelCore/Concurrency/AsyncStream.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Text/Uuid.h"
#include "Understanding/Speech/SpeechAssetState.h"
#include "Understanding/Jobs/UnderstandingJobKind.h"
#include "Understanding/Jobs/UnderstandingQueueSnapshot.h"

namespace quorvel {

class IndexerQueue {
 public:
  virtual ~IndexerQueue() = default;

  // The first call starts the queue; every call waits for that start-up.
  virtual Task<void> start() = 0;
  virtual UnderstandingQueueSnapshot snapshot() const = 0;
  // One snapshot after each change of the jobs; ends when the queue is finished for termination.
  virtual AsyncStream<UnderstandingQueueSnapshot> updates() = 0;
  // The job that reads it (an earlier one of the same reading included); nothing when the reading is
  // stored already.
  virtual Task<std::optional<Uuid>> enqueueUnlessStored(UnderstandingJobKind kind, Uuid item,
                                                        std::filesystem::path file, std::optional<std::string> language,
                                                        std::optional<std::int64_t> part, bool retryingFailed) = 0;
  virtual Task<void> cancelJobs(Uuid forItem) = 0;
  virtual Task<void> retryWaiting(std::optional<TranscriptionUnavailable> reason) = 0;
  virtual Task<void> finishForTermination() = 0;
};

}  // namespace quorvel

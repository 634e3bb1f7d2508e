#pragma once
// One thing the understanding queue reports as it happens; the queue writes no log of its own.
#include <cstdint>
#include <variant>

#include "Understanding/Speech/SpeechAssetState.h"
#include "Understanding/UnderstandingError.h"
#include "Understanding/Jobs/UnderstandingJobKind.h"
#include "Understanding/Jobs/UnderstandingPauseReason.h"

namespace quorvel {

struct UnderstandingQueueEvent {
  // At start a journal holding at least one job was replayed.
  struct Recovered {
    std::int64_t queued = 0;
    std::int64_t waiting = 0;
    // Dropped because the store already holds their result.
    std::int64_t alreadyStored = 0;
    // Dropped because they had used up their attempts.
    std::int64_t givenUp = 0;
    bool operator==(const Recovered&) const = default;
  };
  struct Started {
    UnderstandingJobKind kind = UnderstandingJobKind::shotText;
    bool operator==(const Started&) const = default;
  };
  // A job's result was stored; the run took `seconds`.
  struct Finished {
    UnderstandingJobKind kind = UnderstandingJobKind::shotText;
    double seconds = 0;
    bool operator==(const Finished&) const = default;
  };
  struct Waiting {
    UnderstandingJobKind kind = UnderstandingJobKind::shotText;
    TranscriptionUnavailable reason = TranscriptionUnavailable::assetNotInstalled;
    bool operator==(const Waiting&) const = default;
  };
  // `willRetry`: the job stays in the journal to run again; otherwise it was dropped.
  struct Failed {
    UnderstandingJobKind kind = UnderstandingJobKind::shotText;
    UnderstandingError error;
    bool willRetry = false;
    bool operator==(const Failed&) const = default;
  };
  // Cancelled on request.
  struct Cancelled {
    UnderstandingJobKind kind = UnderstandingJobKind::shotText;
    bool operator==(const Cancelled&) const = default;
  };
  // A running job was stopped by a pause or by termination and put back into the queue.
  struct Interrupted {
    UnderstandingJobKind kind = UnderstandingJobKind::shotText;
    bool operator==(const Interrupted&) const = default;
  };
  // A pause source turned on while its reason was not yet holding the queue.
  struct Paused {
    UnderstandingPauseReason reason = UnderstandingPauseReason::recording;
    bool operator==(const Paused&) const = default;
  };
  // A pause source turned off while its reason was holding the queue.
  struct Resumed {
    UnderstandingPauseReason reason = UnderstandingPauseReason::recording;
    bool operator==(const Resumed&) const = default;
  };
  // At start the journal could not be read; it was set aside and the queue began empty.
  struct JournalUnreadable {
    bool operator==(const JournalUnreadable&) const = default;
  };
  // A change could not be written to the journal.
  struct JournalNotWritten {
    bool operator==(const JournalNotWritten&) const = default;
  };

  std::variant<Recovered, Started, Finished, Waiting, Failed, Cancelled, Interrupted, Paused, Resumed,
               JournalUnreadable, JournalNotWritten>
      what;

  bool operator==(const UnderstandingQueueEvent&) const = default;
};

}  // namespace quorvel

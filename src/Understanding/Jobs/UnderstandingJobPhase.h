#pragma once
// Where one understanding job stands.
#include <variant>

#include "Understanding/Speech/SpeechAssetState.h"
#include "Understanding/UnderstandingError.h"

namespace quorvel {

struct UnderstandingJobPhase {
  // The transcript cannot be made now, for this reason.
  struct Waiting {
    TranscriptionUnavailable reason = TranscriptionUnavailable::assetNotInstalled;
    bool operator==(const Waiting&) const = default;
  };
  // The last run failed with this error.
  struct Failed {
    UnderstandingError error;
    bool operator==(const Failed&) const = default;
  };
  struct Queued {
    bool operator==(const Queued&) const = default;
  };
  struct Running {
    bool operator==(const Running&) const = default;
  };
  struct Finished {
    bool operator==(const Finished&) const = default;
  };
  struct Cancelled {
    bool operator==(const Cancelled&) const = default;
  };

  std::variant<Waiting, Failed, Queued, Running, Finished, Cancelled> state = Queued{};

  static UnderstandingJobPhase waiting(TranscriptionUnavailable reason) { return {Waiting{reason}}; }
  static UnderstandingJobPhase failed(UnderstandingError error) { return {Failed{error}}; }
  static UnderstandingJobPhase queued() { return {Queued{}}; }
  static UnderstandingJobPhase running() { return {Running{}}; }
  static UnderstandingJobPhase finished() { return {Finished{}}; }
  static UnderstandingJobPhase cancelled() { return {Cancelled{}}; }

  // Failed, finished or cancelled: nothing more will happen to the job.
  bool isDone() const {
    return std::holds_alternative<Failed>(state) || std::holds_alternative<Finished>(state) ||
           std::holds_alternative<Cancelled>(state);
  }

  bool operator==(const UnderstandingJobPhase&) const = default;
};

}  // namespace quorvel

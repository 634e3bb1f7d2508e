#pragma once
// A result store in memory, standing in for the library's store in previews and tests. It keeps no
// parts apart: asked about a part, it answers for the kind and the item.
#include <mutex>
#include <optional>
#include <vector>

#include "Understanding/UnderstandingError.h"
#include "Understanding/Jobs/UnderstandingJob.h"
#include "Understanding/Jobs/UnderstandingResult.h"
#include "Understanding/Jobs/UnderstandingResultStoring.h"

namespace quorvel {

class InMemoryResultStore final : public UnderstandingResultStoring {
 public:
  struct Stored {
    UnderstandingJob job;
    UnderstandingResult result;
    bool operator==(const Stored&) const = default;
  };

  // Empty. With an error set, every store fails with it and keeps nothing.
  explicit InMemoryResultStore(std::optional<UnderstandingError> error = std::nullopt) : error_(error) {}

  void setError(std::optional<UnderstandingError> error);
  // What was stored, oldest first.
  std::vector<Stored> stored() const;
  // The newest result of that kind stored for the item.
  std::optional<UnderstandingResult> result(UnderstandingJobKind of, const Uuid& forItem) const;

  using UnderstandingResultStoring::hasResult;
  Task<bool> hasResult(UnderstandingJobKind kind, Uuid forItem) override;
  Task<Expected<void, UnderstandingError>> store(UnderstandingResult result, UnderstandingJob job) override;

 private:
  mutable std::mutex mutex_;
  std::vector<Stored> stored_;
  std::optional<UnderstandingError> error_;
};

}  // namespace quorvel

#pragma once
// Keeps every saved series it receives, in order, on the main executor.
#include <vector>

#include "CaptureBar/Series/SeriesSink.h"
#include "QuorvelCore/Concurrency/Executor.h"

namespace quorvel {

class CollectingSeriesSink final : public SeriesSink {
 public:
  explicit CollectingSeriesSink(Executor& mainExecutor) : main_(mainExecutor) {}

  Task<void> seriesSaved(SavedSeries series) override;

  const std::vector<SavedSeries>& saved() const { return saved_; }

 private:
  Executor& main_;
  std::vector<SavedSeries> saved_;
};

}  // namespace quorvel

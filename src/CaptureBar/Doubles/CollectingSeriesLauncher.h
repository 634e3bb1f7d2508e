#pragma once
// Keeps every series request handed over, in order, on the main executor; no series starts.
#include <vector>

#include "CaptureBar/Series/SeriesLaunching.h"
#include "QuorvelCore/Concurrency/Executor.h"

namespace quorvel {

class CollectingSeriesLauncher final : public SeriesLaunching {
 public:
  explicit CollectingSeriesLauncher(Executor& mainExecutor) : main_(mainExecutor) {}

  Task<void> launch(SeriesRequest request) override;

  const std::vector<SeriesRequest>& requests() const { return requests_; }

 private:
  Executor& main_;
  std::vector<SeriesRequest> requests_;
};

}  // namespace quorvel

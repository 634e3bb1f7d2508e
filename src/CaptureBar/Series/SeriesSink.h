#pragma once
// Receives every finished series, and every series repaired at launch, once.
#include "CaptureBar/Series/SavedSeries.h"
#include "QuorvelCore/Concurrency/Task.h"

namespace quorvel {

class SeriesSink {
 public:
  virtual ~SeriesSink() = default;

  virtual Task<void> seriesSaved(SavedSeries series) = 0;
};

}  // namespace quorvel

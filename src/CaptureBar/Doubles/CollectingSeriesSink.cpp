/*
 * Moves each saved series into a job on the main executor, which moves it on into the list.
 */
#include "CaptureBar/Doubles/CollectingSeriesSink.h"

#include <utility>

#include "QuorvelCore/Concurrency/RunOn.h"

namespace quorvel {

Task<void> CollectingSeriesSink::seriesSaved(SavedSeries series) {
  auto keep = [this, series = std::move(series)]() mutable { saved_.push_back(std::move(series)); };
  co_await runOn(main_, std::move(keep));
}

}  // namespace quorvel

/*
 * Appends each request in a job on the main executor, and launch waits for that job.
 */
#include "CaptureBar/Doubles/CollectingSeriesLauncher.h"

#include <utility>

#include "QuorvelCore/Concurrency/RunOn.h"

namespace quorvel {

Task<void> CollectingSeriesLauncher::launch(SeriesRequest request) {
  auto keep = [this, request] { requests_.push_back(request); };
  co_await runOn(main_, std::move(keep));
}

}  // namespace quorvel

/*
 * Counts a listing as fresh up to `freshFor`; one never made is stale.
 */
#include "ProductServices/Recorder/RecordingLookup.h"

namespace quorvel::RecordingLookup {

bool isFresh(std::optional<ContinuousClock::time_point> listedAt, ContinuousClock::time_point now) {
  return listedAt && now - *listedAt <= freshFor;
}

}  // namespace quorvel::RecordingLookup

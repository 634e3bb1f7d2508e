/*
 * Fills in series progress from the given counts, with its second time longestSeconds after the
 * shared startedAt, whatever the interval.
 */
#include "ProductUI/Models/Doubles/SeriesSample.h"

#include "CaptureBar/Series/SeriesTerms.h"

namespace quorvel::SeriesSample {

SeriesProgress progress(std::int64_t kept, std::int64_t unchanged, std::int64_t bytes, SeriesInterval interval) {
  return {interval, startedAt, startedAt + std::chrono::seconds(SeriesTerms::longestSeconds), kept, unchanged,
          0,        bytes};
}

}  // namespace quorvel::SeriesSample

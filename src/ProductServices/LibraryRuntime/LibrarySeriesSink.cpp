/*
 * Converts a finished series into the library's record and waits until the ingest has taken it.
 */
#include "ProductServices/LibraryRuntime/LibrarySeriesSink.h"

namespace quorvel {

// The first six values are matched by position, so their order must follow the members of
// SavedSeriesFolder.
SavedSeriesFolder LibrarySeriesSink::handInRecord(const SavedSeries& series) {
  return {series.id,
          series.folderURL,
          series.startedAt,
          series.seconds,
          series.pixelWidth,
          series.pixelHeight,
          {.screenshots = series.kept,
           .firstPicture = series.firstPicture,
           .intervalSeconds = static_cast<double>(series.interval),
           .endReason = series.endReason,
           .recovered = series.recovered ? std::optional<bool>(true) : std::nullopt}};
}

Task<void> LibrarySeriesSink::seriesSaved(SavedSeries series) { co_await ingest_->seriesSaved(handInRecord(series)); }

}  // namespace quorvel

#pragma once
// Hands every finished series folder to the library.
#include <memory>

#include "CaptureBar/Series/SeriesSink.h"
#include "LibraryIndex/Store/LibraryIngesting.h"

namespace quorvel {

class LibrarySeriesSink final : public SeriesSink {
 public:
  explicit LibrarySeriesSink(std::shared_ptr<LibraryIngesting> ingest) : ingest_(std::move(ingest)) {}

  Task<void> seriesSaved(SavedSeries series) override;

  // A series that was not recovered carries no `recovered` fact at all.
  static SavedSeriesFolder handInRecord(const SavedSeries& series);

 private:
  std::shared_ptr<LibraryIngesting> ingest_;
};

}  // namespace quorvel

#pragma once
// Reads the text shown during one part (one hour) of a series of screenshots as lines with time
// spans: it lists the series' pictures, chooses which of the part's pictures to read (all of them up
// to `SeriesTextParts::readWholeUpTo`, otherwise at most one per slot), reads them one after another
// and turns the text seen in successive pictures into spans.
//
// Fails with `cancelled` when the calling task was cancelled (checked before the listing, before
// every picture and at the end), and with the lister's or the recogniser's own error otherwise;
// nothing of the part is given on failure. A series without pictures in the part gives no lines.
#include <cstdint>
#include <filesystem>
#include <memory>

#include "Understanding/Text/SeriesPictureListing.h"
#include "Understanding/Text/SeriesTextReading.h"
#include "Understanding/Text/TextRecognising.h"

namespace quorvel {

class SeriesTextReader final : public SeriesTextReading {
 public:
  SeriesTextReader(std::shared_ptr<TextRecognising> recogniser, std::shared_ptr<const SeriesPictureListing> pictures);

  // The result carries `part` as asked, also when negative; a negative part reads the first hour.
  Task<Expected<SeriesShownText, UnderstandingError>> readSeriesText(std::filesystem::path inFolder,
                                                                     std::int64_t part) override;

 private:
  std::shared_ptr<TextRecognising> recogniser_;
  std::shared_ptr<const SeriesPictureListing> pictures_;
};

}  // namespace quorvel

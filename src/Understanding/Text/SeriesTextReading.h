#pragma once
// Reads the text shown in one part (one hour) of a series of screenshots.
#include <cstdint>
#include <filesystem>

#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Expected.h"
#include "Understanding/Text/SeriesShownText.h"
#include "Understanding/UnderstandingError.h"

namespace quorvel {

class SeriesTextReading {
 public:
  virtual ~SeriesTextReading() = default;

  // `part` counts from 0. Fails only with UnderstandingError (`unreadable` for a series folder or
  // manifest that cannot be read).
  virtual Task<Expected<SeriesShownText, UnderstandingError>> readSeriesText(std::filesystem::path inFolder,
                                                                             std::int64_t part) = 0;
};

}  // namespace quorvel

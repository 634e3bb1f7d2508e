#pragma once
// Lists the pictures of a series folder with their times. Synchronous: it reads one small manifest.
#include <filesystem>

#include "QuorvelCore/Expected.h"
#include "Understanding/Text/SeriesPictureList.h"
#include "Understanding/UnderstandingError.h"

namespace quorvel {

class SeriesPictureListing {
 public:
  virtual ~SeriesPictureListing() = default;

  // `unreadable` when the folder's manifest cannot be read.
  virtual Expected<SeriesPictureList, UnderstandingError> pictures(const std::filesystem::path& inSeriesAt) const = 0;
};

}  // namespace quorvel

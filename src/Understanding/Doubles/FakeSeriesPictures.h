#pragma once
// A series picture lister with a fixed answer, whatever the folder, for previews and tests.
#include <cstdint>
#include <filesystem>
#include <optional>

#include "Understanding/Text/SeriesPictureList.h"
#include "Understanding/Text/SeriesPictureListing.h"
#include "Understanding/UnderstandingError.h"

namespace quorvel {

class FakeSeriesPictures final : public SeriesPictureListing {
 public:
  explicit FakeSeriesPictures(SeriesPictureList list, std::optional<UnderstandingError> error = std::nullopt)
      : list_(std::move(list)), error_(error) {}
  // max(count, 0) pictures "Screenshot 1.heic", "Screenshot 2.heic"... in `folder`, `every` seconds
  // apart from offset 0; the series lasts count × every seconds.
  FakeSeriesPictures(std::int64_t count, double every, const std::filesystem::path& folder);

  Expected<SeriesPictureList, UnderstandingError> pictures(const std::filesystem::path& inSeriesAt) const override;

 private:
  SeriesPictureList list_;
  std::optional<UnderstandingError> error_;
};

}  // namespace quorvel

#pragma once
// The pictures of one series folder with their times, as a picture lister hands them out.
#include <filesystem>
#include <vector>

namespace quorvel {

struct SeriesPicture {
  // Seconds from the start of the series to the capture of this picture.
  double offset = 0;
  // The picture file inside the series folder.
  std::filesystem::path url;

  bool operator==(const SeriesPicture&) const = default;
};

struct SeriesPictureList {
  // The length of the series.
  double seconds = 0;
  // In the order of capture, offsets rising.
  std::vector<SeriesPicture> pictures;

  bool operator==(const SeriesPictureList&) const = default;
};

}  // namespace quorvel

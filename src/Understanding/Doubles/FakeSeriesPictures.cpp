/*
 * Builds a list of evenly spaced pictures once, at construction, and answers each call with a copy
 * of it or with the set error, never looking at the folder asked about.
 */
#include "Understanding/Doubles/FakeSeriesPictures.h"

#include <algorithm>
#include <string>

namespace quorvel {

FakeSeriesPictures::FakeSeriesPictures(std::int64_t count, double every, const std::filesystem::path& folder) {
  const std::int64_t pictures = std::max<std::int64_t>(count, 0);
  for (std::int64_t index = 0; index < pictures; ++index) {
    list_.pictures.push_back(
        {static_cast<double>(index) * every, folder / ("Screenshot " + std::to_string(index + 1) + ".heic")});
  }
  // Counts the interval after the last picture too: 3 pictures every 10 s lie at 0, 10 and 20, and
  // the series lasts 30 s.
  list_.seconds = every * static_cast<double>(pictures);
}

Expected<SeriesPictureList, UnderstandingError> FakeSeriesPictures::pictures(const std::filesystem::path&) const {
  if (error_) return unexpected(*error_);
  return list_;
}

}  // namespace quorvel

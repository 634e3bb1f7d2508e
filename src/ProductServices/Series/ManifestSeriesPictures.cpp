/*
 * Turns the summary of a series folder's manifest into the picture list that callers read, taking
 * over offsets and duration and joining each file name to the folder.
 */
#include "ProductServices/Series/ManifestSeriesPictures.h"

#include <optional>
#include <utility>

#include "CaptureBar/Series/SeriesManifest.h"
#include "LibraryIndex/Items/SeriesManifestSummary.h"

namespace quorvel {

ManifestSeriesPictures::ManifestSeriesPictures(const ProductIdentity& identity)
    : manifestName_(SeriesManifest::fileName(identity)) {}

ManifestSeriesPictures::ManifestSeriesPictures(std::string manifestName) : manifestName_(std::move(manifestName)) {}

Expected<SeriesPictureList, UnderstandingError> ManifestSeriesPictures::pictures(
    const std::filesystem::path& inSeriesAt) const {
  const std::optional<SeriesManifestSummary> summary = SeriesManifestSummary::read(inSeriesAt, manifestName_);
  // Without a summary the caller gets this one error; the cause is not told apart.
  if (!summary) return unexpected(UnderstandingError::unreadable());
  SeriesPictureList list;
  list.seconds = summary->durationSeconds();
  list.pictures.reserve(summary->pictures.size());
  // The summary admits only plain file names, so every picture stays inside the folder.
  for (const SeriesManifestSummary::Picture& picture : summary->pictures) {
    // Only joined, not looked up: the folder /a/s and the file p1.png give /a/s/p1.png.
    list.pictures.push_back({picture.offset, inSeriesAt / picture.file});
  }
  return list;
}

}  // namespace quorvel

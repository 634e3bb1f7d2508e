/*
 * Decides whether an entry is a series folder or a single library file and gathers its facts into
 * a FoundFile. The series case is tried first, then the file extension picks the kind. Both take
 * type and dates from EntryStatus, which does not follow links, and both round dates alike; a test
 * that fails ends that case with nothing.
 */
#include "LibraryIndex/Items/FileFacts.h"

#include "LibraryIndex/Items/EntryStatus.h"
#include "LibraryIndex/Items/LibraryDates.h"

namespace quorvel::FileFacts {
namespace {

using Date = std::chrono::system_clock::time_point;

std::optional<Date> rounded(const std::optional<Date>& date) {
  if (!date) return std::nullopt;
  return LibraryDates::roundedToMilliseconds(*date);
}

// "a/b//" becomes "a/b", and a path of slashes alone becomes empty.
std::string withoutTrailingSlashes(std::string_view path) {
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  return std::string(path);
}

// The manifest's name is hidden (it begins with the hidden-file stem) but must stay inside the folder.
bool isNameInsideFolder(std::string_view name) {
  // The name is appended to the folder's path, so a "/" or ".." could lead out of the folder, and
  // a NUL would cut the name short for the kernel. "../x" and "a/b" are refused.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

}  // namespace

std::optional<FoundFile> ofSeriesFolder(const std::filesystem::path& url, LibraryFolder folder, std::string_view path,
                                        const std::optional<std::string>& seriesManifestName) {
  if (!seriesManifestName || !isNameInsideFolder(*seriesManifestName)) return std::nullopt;
  const auto self = EntryStatus::read(url);
  if (!self || !self->isDirectory) return std::nullopt;
  const auto manifest = EntryStatus::read(url / *seriesManifestName);
  // Checked before the contents are read, so a link or a folder under the manifest's name does not
  // make a series.
  if (!manifest || !manifest->isRegularFile) return std::nullopt;
  auto summary = SeriesManifestSummary::readEnds(url, *seriesManifestName);
  if (!summary) return std::nullopt;

  FoundFile found;
  found.folder = folder;
  found.path = withoutTrailingSlashes(path);
  found.url = url;
  found.kind = LibraryItemKind::series;
  found.size = summary->bytes.value_or(manifest->size);
  found.modifiedAt = rounded(manifest->modifiedAt);
  // Without a start in the manifest, its modification date stands in, so a series lacks a creation
  // date only when both are missing.
  found.createdAt = summary->startedAt ? rounded(summary->startedAt) : found.modifiedAt;
  // Moved last, because the size and the start above are still read from the summary.
  found.series = std::move(summary);
  return found;
}

std::optional<FoundFile> of(const std::filesystem::path& url, LibraryFolder folder, std::string_view path,
                            const std::optional<std::string>& seriesManifestName) {
  // A folder named like a media file can therefore still be a series; when it is not, the regular
  // file check below turns it away.
  if (auto series = ofSeriesFolder(url, folder, path, seriesManifestName)) return series;

  std::string extension = url.extension().string();
  if (extension.empty()) return std::nullopt;
  // extension() keeps the dot: "shot.png" gives ".png", and "png" is looked up. The empty check
  // above is needed because substr(1) on empty text throws.
  const auto kind = libraryItemKindFromFileExtension(std::string_view(extension).substr(1));
  if (!kind) return std::nullopt;
  const auto status = EntryStatus::read(url);
  if (!status || !status->isRegularFile) return std::nullopt;

  FoundFile found;
  found.folder = folder;
  found.path = std::string(path);
  found.url = url;
  found.kind = *kind;
  found.size = status->size;
  found.modifiedAt = rounded(status->modifiedAt);
  found.createdAt = rounded(status->createdAt);
  return found;
}

}  // namespace quorvel::FileFacts

#pragma once
// The pictures and the manifest of one series on disk. While the series runs they live in a hidden
// working folder inside the screenshots folder, so that neither the person nor the library sees a
// half-made series; at the end the folder is synced, tagged and moved, never replacing anything, to
// "Screenshot Series <date and time of the start>", with " (n)" for the counters 2 to 9999. A folder
// that an earlier run left behind is repaired at the next launch: its cut last line is cut off, the
// pictures its manifest misses are listed from their names, a footer is added and it is moved the same
// way. Every date (picture names, manifest lines, the final name) is taken in the header's zone.
//
// Calling order for one folder: create, any number of write + append pairs, then one finish or
// removeEmpty. Calls come from one thread at a time; the lock only keeps the manifest from being
// written after it was closed. The static operations touch only the file system. Nothing here logs:
// the caller tells a full disk apart from every other error.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "CaptureBar/Choices/ScreenshotFormat.h"
#include "CaptureBar/Series/FinishedSeriesFolder.h"
#include "CaptureBar/Series/SeriesFolderError.h"
#include "CaptureBar/Series/SeriesFolderTagging.h"
#include "CaptureBar/Series/SeriesManifest.h"
#include "QuorvelCore/Expected.h"
#include "QuorvelCore/Files/FileDescriptor.h"
#include "QuorvelCore/Files/FileSystemCalls.h"
#include "QuorvelCore/Product/ProductIdentity.h"
#include "QuorvelCore/Text/Uuid.h"

namespace quorvel {

class SeriesFolder {
 public:
  using Clock = std::chrono::system_clock;

  // The largest counter tried for a final name, as for screenshots.
  static constexpr std::int64_t maximumCounter = 9999;

  // Working folders are named identity.hiddenFilePrefix(hiddenFileKind()) + the series identifier.
  static ProductIdentity::HiddenFileKind hiddenFileKind() { return {"series"}; }
  static std::string hiddenName(const Uuid& id, const ProductIdentity& identity);
  // "Screenshot Series 2024-03-05 07.08.09", with " (n)" for a counter of 2 or more; `timeZone` is an
  // ICU identifier.
  static std::string folderName(Clock::time_point startedAt, const std::string& timeZone, std::int64_t counter);

  // Makes the screenshots folder when needed, the working folder in it and the manifest with its
  // header line, synced. A failure leaves nothing behind.
  static Expected<std::shared_ptr<SeriesFolder>, SeriesFolderError> create(
      const std::filesystem::path& shotsFolder, SeriesManifest::Header header, ProductIdentity identity,
      const FileSystemCalls& calls = FileSystemCalls::live());

  SeriesFolder(const SeriesFolder&) = delete;
  SeriesFolder& operator=(const SeriesFolder&) = delete;

  const std::filesystem::path& url() const { return url_; }
  const SeriesManifest::Header& header() const { return header_; }
  const ProductIdentity& identity() const { return identity_; }

  // Writes one picture under its screenshot name for `capturedAt`, never replacing a file; gives the
  // name. A failure leaves no file.
  Expected<std::string, SeriesFolderError> write(std::span<const std::uint8_t> picture, Clock::time_point capturedAt,
                                                 ScreenshotFormat format);
  // Appends the picture's line to the manifest; not synced.
  Expected<void, SeriesFolderError> append(const SeriesManifest::Picture& picture);
  // Appends the footer, syncs and closes the manifest, and moves the folder to its final name after
  // tagging it (the tag's success is not needed). On failure the folder stays hidden for the repair.
  Expected<FinishedSeriesFolder, SeriesFolderError> finish(const SeriesManifest::Footer& footer,
                                                           SeriesFolderTagging* tagger);
  // Closes the manifest, then deletes it and the folder when the folder holds nothing else.
  void removeEmpty();

  // The working folders (real folders, never links) inside the screenshots folder, sorted by name.
  // Empty when the folder cannot be listed.
  static std::vector<std::filesystem::path> unfinished(const std::filesystem::path& shotsFolder,
                                                       const ProductIdentity& identity,
                                                       const FileSystemCalls& calls = FileSystemCalls::live());
  // Repairs one working folder and moves it to its final name; `now` ends a footer it has to add. The
  // hidden files of pictures that never got their name, and what a dead reservation left, are removed
  // first: the finished folder holds only what the person should see.
  // Nothing when the folder holds no picture: then it is deleted when it holds just a manifest that
  // lists none, and left as it is otherwise. notASeries, changing nothing, without a usable manifest.
  static Expected<std::optional<FinishedSeriesFolder>, SeriesFolderError> recover(
      const std::filesystem::path& folder, const ProductIdentity& identity, SeriesFolderTagging* tagger,
      Clock::time_point now, const FileSystemCalls& calls = FileSystemCalls::live());
  // The capture time a picture's name tells in the zone. A wall time that the zone shows twice gives
  // the occurrence nearest to `near` (the earlier on a tie), or the earlier one without `near`.
  static std::optional<Clock::time_point> pictureDate(std::string_view name, const std::string& zone,
                                                      std::optional<Clock::time_point> near);

 private:
  SeriesFolder(std::filesystem::path url, SeriesManifest::Header header, ProductIdentity identity,
               FileDescriptor manifest, const FileSystemCalls& calls);

  std::filesystem::path manifestPath() const;
  // One write of all the bytes to the open manifest.
  Expected<void, SeriesFolderError> writeToManifest(std::string_view bytes);
  // A single write(2), so that an interruption cuts at most this one piece: a short write is EIO.
  static Expected<void, SeriesFolderError> writeOnce(int descriptor, std::string_view bytes);
  // Tags the folder, then gives it the first free final name next to it.
  static Expected<std::filesystem::path, SeriesFolderError> moveToFinalName(const std::filesystem::path& folder,
                                                                            const SeriesManifest::Header& header,
                                                                            const std::string& zone,
                                                                            SeriesFolderTagging* tagger,
                                                                            const FileSystemCalls& calls);

  std::filesystem::path url_;
  SeriesManifest::Header header_;
  ProductIdentity identity_;
  // The zone of every date of the series, resolved once.
  std::string zone_;
  const FileSystemCalls* calls_;
  // Guards `manifest_`, which is closed once the footer is written or the folder removed.
  std::mutex lock_;
  FileDescriptor manifest_;
};

}  // namespace quorvel

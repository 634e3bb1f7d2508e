/*
 * Builds one series on disk step by step and gives it its visible name at the end. create() makes
 * the hidden folder and a manifest with a header; write() then stores a picture and append()
 * records it, two separate steps that only the caller joins. Manifest text passes through
 * writeToManifest(), which shares its lock with the places that close the file. finish() ends with
 * moveToFinalName(), a static step that the repair at launch uses as well.
 */
#include "CaptureBar/Series/SeriesFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "CaptureBar/Shots/FixedShotsFolder.h"
#include "CaptureBar/Series/SeriesManifestReader.h"
#include "CaptureBar/Shots/ShotFileWriter.h"
#include "QuorvelCore/Files/ExclusivePlacement.h"

namespace quorvel {
namespace {

constexpr mode_t seriesFolderMode = 0755;
// As mkdir -p makes it: the umask decides.
constexpr mode_t shotsFolderMode = 0777;
constexpr mode_t manifestMode = 0644;

// EEXIST gets no case of its own here, unlike in fromPosixCode(): moveToFinalName() learns from
// the placement's outcome, not from an error, that it should try the next counter.
SeriesFolderError moveError(int errorNumber) {
  if (errorNumber == ENOSPC || errorNumber == EDQUOT) return SeriesFolderError::diskFull();
  return SeriesFolderError::writeFailed(errorNumber);
}

}  // namespace

// zone_ is computed from header_, not from the parameter, which has been moved from by then. This
// relies on header_ being declared before zone_. Only the address of `calls` is kept, so that
// object must outlive the folder.
SeriesFolder::SeriesFolder(std::filesystem::path url, SeriesManifest::Header header, ProductIdentity identity,
                           FileDescriptor manifest, const FileSystemCalls& calls)
    : url_(std::move(url)),
      header_(std::move(header)),
      identity_(std::move(identity)),
      zone_(header_.zone()),
      calls_(&calls),
      manifest_(std::move(manifest)) {}

std::string SeriesFolder::hiddenName(const Uuid& id, const ProductIdentity& identity) {
  return identity.hiddenFilePrefix(hiddenFileKind()) + id.text();
}

std::string SeriesFolder::folderName(Clock::time_point startedAt, const std::string& timeZone, std::int64_t counter) {
  // The date text of a screenshot's name: "Screenshot " before it, ".png" after it.
  const std::string shotName = ShotFileWriter::fileName(startedAt, timeZone, ScreenshotFormat::png, 1);
  // 11 is the length of "Screenshot " and 4 that of ".png". "Screenshot 2024-03-05 07.08.09.png"
  // has 34 characters, so the 19 from index 11 on remain: "2024-03-05 07.08.09".
  std::string name = "Screenshot Series " + shotName.substr(11, shotName.size() - 11 - 4);
  if (counter >= 2) name += " (" + std::to_string(counter) + ")";
  return name;
}

Expected<std::shared_ptr<SeriesFolder>, SeriesFolderError> SeriesFolder::create(
    const std::filesystem::path& shotsFolder, SeriesManifest::Header header, ProductIdentity identity,
    const FileSystemCalls& calls) {
  if (const auto made = calls.makeFolders(shotsFolder, shotsFolderMode); !made) {
    return unexpected(SeriesFolderError::folderUnavailable(made.error()));
  }

  const std::filesystem::path url = shotsFolder / hiddenName(header.id, identity);
  // An existing folder comes back as alreadyExists, and this return removes nothing, because that
  // folder was not made by this call.
  if (const auto folder = calls.makeDirectory(url, seriesFolderMode); !folder) {
    return unexpected(SeriesFolderError::fromPosixCode(folder.error()));
  }
  auto manifest = calls.createExclusive(url / SeriesManifest::fileName(identity), manifestMode);
  // With O_APPEND every write lands at the current end of the file, whatever the descriptor's
  // offset.
  if (manifest && ::fcntl(manifest->get(), F_SETFL, O_APPEND) != 0) {
    // Saved at once, since the unlink below may change errno.
    const int error = errno;
    calls.unlink(url / SeriesManifest::fileName(identity));
    manifest = unexpected(error);
  }
  if (!manifest) {
    (void)calls.removeFolder(url);
    return unexpected(SeriesFolderError::fromPosixCode(manifest.error()));
  }

  // The constructor is private, so std::make_shared cannot reach it. `header` and `identity` are
  // moved from here on; the code below reads the folder's own members instead.
  std::shared_ptr<SeriesFolder> folder(
      new SeriesFolder(url, std::move(header), std::move(identity), std::move(*manifest), calls));
  const auto headerLine = SeriesManifest::line(folder->header_, folder->zone_);
  if (!headerLine) {
    folder->removeEmpty();
    return unexpected(SeriesFolderError::writeFailed(EINVAL));
  }
  if (auto written = folder->writeToManifest(*headerLine); !written) {
    folder->removeEmpty();
    return unexpected(written.error());
  }
  // recover() refuses a folder without a readable header, so the header is synced before the
  // caller can add a picture.
  if (const auto synced = calls.syncFile(folder->manifestPath()); !synced) {
    folder->removeEmpty();
    return unexpected(SeriesFolderError::fromPosixCode(synced.error()));
  }
  return folder;
}

// Leaves the manifest alone and so needs no lock. A picture that is written but never appended can
// still be found by recover() through its file name.
Expected<std::string, SeriesFolderError> SeriesFolder::write(std::span<const std::uint8_t> picture,
                                                             Clock::time_point capturedAt, ScreenshotFormat format) {
  const ShotFileWriter writer(std::make_shared<FixedShotsFolder>(url_), identity_, zone_,
                              {ShotFileWriter::allPlacements.begin(), ShotFileWriter::allPlacements.end()},
                              ShotFileWriter::writingWithoutOverwriting(*calls_), *calls_);
  const auto placed = writer.write(picture, capturedAt, format);
  if (!placed) return unexpected(SeriesFolderError::fromShotFile(placed.error()));
  // Only the name is returned, because a full path would go stale when finish() moves the folder.
  return placed->filename().string();
}

// Call it after write() has succeeded for the same picture; otherwise a crash could leave a line
// for a file that does not exist.
Expected<void, SeriesFolderError> SeriesFolder::append(const SeriesManifest::Picture& picture) {
  const auto pictureLine = SeriesManifest::line(picture);
  if (!pictureLine) return unexpected(SeriesFolderError::writeFailed(0));
  return writeToManifest(*pictureLine);
}

// Works once: a second call fails with EBADF at the footer, since the manifest is closed. If only
// the move fails, the footer is already in place and recover() keeps it.
Expected<FinishedSeriesFolder, SeriesFolderError> SeriesFolder::finish(const SeriesManifest::Footer& footer,
                                                                       SeriesFolderTagging* tagger) {
  const auto footerLine = SeriesManifest::line(footer, zone_);
  if (!footerLine) return unexpected(SeriesFolderError::writeFailed(0));
  if (auto written = writeToManifest(*footerLine); !written) return unexpected(written.error());
  {
    // Taken only after writeToManifest() has returned, because that method locks the same
    // non-recursive mutex.
    std::lock_guard guard(lock_);
    // A failed sync means the manifest may not be on disk: the folder stays hidden for the repair. Every
    // picture it lists was flushed, with its name, before its line was appended.
    const auto synced = calls_->syncFile(manifestPath());
    manifest_.close();
    if (!synced) return unexpected(SeriesFolderError::fromPosixCode(synced.error()));
  }

  std::optional<std::string> firstPicture;
  // Read while url_ still names the folder. A manifest that cannot be read back only leaves
  // firstPicture empty; the finish goes on.
  if (const auto contents = SeriesManifestReader::read(url_, identity_); contents && !contents->pictures.empty()) {
    firstPicture = contents->pictures.front().file;
  }
  auto finalURL = moveToFinalName(url_, header_, zone_, tagger, *calls_);
  if (!finalURL) return unexpected(finalURL.error());
  return FinishedSeriesFolder{std::move(*finalURL), header_, footer, std::move(firstPicture)};
}

std::filesystem::path SeriesFolder::manifestPath() const { return url_ / SeriesManifest::fileName(identity_); }

void SeriesFolder::removeEmpty() {
  {
    std::lock_guard guard(lock_);
    manifest_.close();
  }
  const std::string manifestName = SeriesManifest::fileName(identity_);
  std::error_code listing;
  for (std::filesystem::directory_iterator entry(url_, listing), end; !listing && entry != end;
       entry.increment(listing)) {
    // One other entry is enough to keep everything, the manifest included, so that recover() can
    // still work on the folder.
    if (entry->path().filename() != manifestName) return;
  }
  calls_->unlink(url_ / manifestName);
  (void)calls_->removeFolder(url_);
}

Expected<void, SeriesFolderError> SeriesFolder::writeToManifest(std::string_view bytes) {
  std::lock_guard guard(lock_);
  // Checked under the lock that also covers closing, so the descriptor cannot be closed between
  // this test and the write.
  if (!manifest_.isOpen()) return unexpected(SeriesFolderError::writeFailed(EBADF));
  return writeOnce(manifest_.get(), bytes);
}

Expected<void, SeriesFolderError> SeriesFolder::writeOnce(int descriptor, std::string_view bytes) {
  ssize_t written = 0;
  // EINTR is reported only when no byte was written, so the retry cannot duplicate text.
  do {
    written = ::write(descriptor, bytes.data(), bytes.size());
  } while (written < 0 && errno == EINTR);
  if (written < 0) return unexpected(SeriesFolderError::fromPosixCode(errno));
  // The rest is not sent in a second write. If 80 of 120 bytes got through, those 80 stay as a cut
  // line.
  if (static_cast<std::size_t>(written) != bytes.size()) return unexpected(SeriesFolderError::writeFailed(EIO));
  return {};
}

Expected<std::filesystem::path, SeriesFolderError> SeriesFolder::moveToFinalName(const std::filesystem::path& folder,
                                                                                 const SeriesManifest::Header& header,
                                                                                 const std::string& zone,
                                                                                 SeriesFolderTagging* tagger,
                                                                                 const FileSystemCalls& calls) {
  if (tagger) tagger->setItemID(header.id, folder);
  const std::filesystem::path parent = folder.parent_path();
  // With the plain name and " (2)" taken, the third round tries " (3)". A real error ends the loop
  // at once instead of using up the counters.
  for (std::int64_t counter = 1; counter <= maximumCounter; ++counter) {
    const std::filesystem::path destination = parent / folderName(header.startedAt, zone, counter);
    const auto placed = ExclusivePlacement::place(folder, destination, calls);
    if (!placed) return unexpected(moveError(placed.error()));
    if (*placed == ExclusivePlacement::Outcome::placed) {
      // The new name survives a crash only once the screenshots folder is synced.
      calls.syncFolder(parent);
      return destination;
    }
  }
  return unexpected(SeriesFolderError::noFreeName());
}

}  // namespace quorvel

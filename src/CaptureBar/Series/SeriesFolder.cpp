#include "CaptureBar/Series/SeriesFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "CaptureBar/Shots/FixedShotsFolder.h"
#include "CaptureBar/Series/SeriesManifestReader.h"
#include "CaptureBar/Shots/ShotFileWriter.h"

namespace quorvel {
namespace {

constexpr mode_t folderMode = 0755;
constexpr mode_t manifestMode = 0644;

// Where a final-name placement stands after one try.
enum class Placed { done, nameTaken, unsupported };

SeriesFolderError moveError(int errorNumber) {
  if (errorNumber == ENOSPC || errorNumber == EDQUOT) return SeriesFolderError::diskFull();
  return SeriesFolderError::writeFailed(errorNumber);
}

// renameat2 with RENAME_NOREPLACE: never replaces an existing name.
Expected<Placed, SeriesFolderError> renameExclusively(const std::filesystem::path& from,
                                                      const std::filesystem::path& to, const FileSystemCalls& calls) {
  const auto renamed = calls.renameExclusive(from, to);
  if (renamed) return Placed::done;
  switch (renamed.error()) {
    case EEXIST:
    case ENOTEMPTY:
      return Placed::nameTaken;
    case EINVAL:
    case ENOTSUP:
    case ENOSYS:
      return Placed::unsupported;
    default:
      return unexpected(moveError(renamed.error()));
  }
}

// Where the flag is missing: reserves the name with an exclusive mkdir, then renames over that empty
// folder, which rename(2) replaces only while it is still empty.
Expected<Placed, SeriesFolderError> renameOverReserved(const std::filesystem::path& from,
                                                       const std::filesystem::path& to, const FileSystemCalls& calls) {
  const auto reserved = calls.makeDirectory(to, folderMode);
  if (!reserved) {
    if (reserved.error() == EEXIST) return Placed::nameTaken;
    return unexpected(moveError(reserved.error()));
  }
  const auto renamed = calls.rename(from, to);
  if (renamed) return Placed::done;
  // Removes the reservation only while it is still the empty folder made above.
  ::rmdir(to.c_str());
  if (renamed.error() == EEXIST || renamed.error() == ENOTEMPTY) return Placed::nameTaken;
  return unexpected(moveError(renamed.error()));
}

}  // namespace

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
  std::string name = "Screenshot Series " + shotName.substr(11, shotName.size() - 11 - 4);
  if (counter >= 2) name += " (" + std::to_string(counter) + ")";
  return name;
}

Expected<std::shared_ptr<SeriesFolder>, SeriesFolderError> SeriesFolder::create(
    const std::filesystem::path& shotsFolder, SeriesManifest::Header header, ProductIdentity identity,
    const FileSystemCalls& calls) {
  std::error_code made;
  std::filesystem::create_directories(shotsFolder, made);
  if (made) return unexpected(SeriesFolderError::folderUnavailable(made.value()));

  const std::filesystem::path url = shotsFolder / hiddenName(header.id, identity);
  if (const auto folder = calls.makeDirectory(url, folderMode); !folder) {
    return unexpected(SeriesFolderError::fromPosixCode(folder.error()));
  }
  auto manifest = calls.createExclusive(url / SeriesManifest::fileName(identity), manifestMode);
  if (manifest && ::fcntl(manifest->get(), F_SETFL, O_APPEND) != 0) {
    const int error = errno;
    calls.unlink(url / SeriesManifest::fileName(identity));
    manifest = unexpected(error);
  }
  if (!manifest) {
    ::rmdir(url.c_str());
    return unexpected(SeriesFolderError::fromPosixCode(manifest.error()));
  }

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
  if (::fsync(folder->manifest_.get()) != 0) {
    const int error = errno;
    folder->removeEmpty();
    return unexpected(SeriesFolderError::fromPosixCode(error));
  }
  return folder;
}

Expected<std::string, SeriesFolderError> SeriesFolder::write(std::span<const std::uint8_t> picture,
                                                             Clock::time_point capturedAt, ScreenshotFormat format) {
  const ShotFileWriter writer(std::make_shared<FixedShotsFolder>(url_), identity_, zone_,
                              {ShotFileWriter::allPlacements.begin(), ShotFileWriter::allPlacements.end()},
                              ShotFileWriter::writingWithoutOverwriting(*calls_), *calls_);
  const auto placed = writer.write(picture, capturedAt, format);
  if (!placed) return unexpected(SeriesFolderError::fromShotFile(placed.error()));
  return placed->filename().string();
}

Expected<void, SeriesFolderError> SeriesFolder::append(const SeriesManifest::Picture& picture) {
  const auto pictureLine = SeriesManifest::line(picture);
  if (!pictureLine) return unexpected(SeriesFolderError::writeFailed(0));
  return writeToManifest(*pictureLine);
}

Expected<FinishedSeriesFolder, SeriesFolderError> SeriesFolder::finish(const SeriesManifest::Footer& footer,
                                                                       SeriesFolderTagging* tagger) {
  const auto footerLine = SeriesManifest::line(footer, zone_);
  if (!footerLine) return unexpected(SeriesFolderError::writeFailed(0));
  if (auto written = writeToManifest(*footerLine); !written) return unexpected(written.error());
  {
    std::lock_guard guard(lock_);
    // A failed sync means the manifest may not be on disk: the folder stays hidden for the repair.
    const int synced = ::fsync(manifest_.get());
    const int syncError = errno;
    manifest_.close();
    if (synced != 0) return unexpected(SeriesFolderError::fromPosixCode(syncError));
  }

  std::optional<std::string> firstPicture;
  if (const auto contents = SeriesManifestReader::read(url_, identity_); contents && !contents->pictures.empty()) {
    firstPicture = contents->pictures.front().file;
  }
  auto finalURL = moveToFinalName(url_, header_, zone_, tagger, *calls_);
  if (!finalURL) return unexpected(finalURL.error());
  return FinishedSeriesFolder{std::move(*finalURL), header_, footer, std::move(firstPicture)};
}

void SeriesFolder::removeEmpty() {
  {
    std::lock_guard guard(lock_);
    manifest_.close();
  }
  const std::string manifestName = SeriesManifest::fileName(identity_);
  std::error_code listing;
  for (std::filesystem::directory_iterator entry(url_, listing), end; !listing && entry != end;
       entry.increment(listing)) {
    if (entry->path().filename() != manifestName) return;
  }
  calls_->unlink(url_ / manifestName);
  ::rmdir(url_.c_str());
}

Expected<void, SeriesFolderError> SeriesFolder::writeToManifest(std::string_view bytes) {
  std::lock_guard guard(lock_);
  if (!manifest_.isOpen()) return unexpected(SeriesFolderError::writeFailed(EBADF));
  return writeOnce(manifest_.get(), bytes);
}

Expected<void, SeriesFolderError> SeriesFolder::writeOnce(int descriptor, std::string_view bytes) {
  ssize_t written = 0;
  do {
    written = ::write(descriptor, bytes.data(), bytes.size());
  } while (written < 0 && errno == EINTR);
  if (written < 0) return unexpected(SeriesFolderError::fromPosixCode(errno));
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
  bool exclusiveRename = true;
  for (std::int64_t counter = 1; counter <= maximumCounter;) {
    const std::filesystem::path destination = parent / folderName(header.startedAt, zone, counter);
    const auto placed = exclusiveRename ? renameExclusively(folder, destination, calls)
                                        : renameOverReserved(folder, destination, calls);
    if (!placed) return unexpected(placed.error());
    switch (*placed) {
      case Placed::done:
        // The new name survives a crash only once the screenshots folder is synced.
        calls.syncFolder(parent);
        return destination;
      case Placed::nameTaken:
        ++counter;
        break;
      case Placed::unsupported:
        exclusiveRename = false;
        break;
    }
  }
  return unexpected(SeriesFolderError::noFreeName());
}

}  // namespace quorvel

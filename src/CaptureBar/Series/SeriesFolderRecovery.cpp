// The launch-time side of SeriesFolder: finding the working folders an earlier run left behind and
// repairing them.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <set>
#include <system_error>

#include "CaptureBar/Series/SeriesFolder.h"
#include "CaptureBar/Series/SeriesManifestReader.h"
#include "CaptureBar/Series/SeriesTimeZone.h"
#include "CaptureBar/Shots/ShotFileWriter.h"
#include "QuorvelCore/Files/HiddenLeftovers.h"
#include "QuorvelCore/SaturatingTime.h"
#include "QuorvelCore/Text/GraphemeText.h"
#include "QuorvelCore/Text/UnicodeText.h"

namespace quorvel {
namespace {

using Clock = std::chrono::system_clock;

// Used both to filter names and to find where the date starts. It is plain ASCII, so its 11 bytes
// are also 11 characters, as pictureDate() needs.
constexpr std::string_view pictureNamePrefix = "Screenshot ";

// The names in a folder in ascending order; none when it cannot be listed.
std::vector<std::string> sortedNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code listing;
  for (std::filesystem::directory_iterator entry(folder, listing), end; !listing && entry != end;
       entry.increment(listing)) {
    names.push_back(entry->path().filename().string());
  }
  // Directory order is unspecified. Sorting here gives the later stable sorts a fixed order for
  // pictures with equal offsets.
  std::ranges::sort(names);
  return names;
}

// Serves only as the hint that lets pictureDate() choose between two instants; the date itself
// comes from the file's name.
Clock::time_point modificationDate(const struct stat& status) {
  return SaturatingTime::dateFromTimestamp(status.st_mtim.tv_sec, status.st_mtim.tv_nsec);
}

// The pictures that reached the folder but not its manifest, sorted by their offset.
std::vector<SeriesManifest::Picture> unlistedPictures(const std::filesystem::path& folder,
                                                      const SeriesManifestContents& contents,
                                                      const ProductIdentity& identity, const std::string& zone,
                                                      const FileSystemCalls& calls) {
  std::set<std::string, std::less<>> listed;
  for (const auto& picture : contents.pictures) listed.insert(picture.file);
  const std::string hiddenStem = identity.hiddenFileStem();

  std::vector<SeriesManifest::Picture> added;
  for (const std::string& name : sortedNames(folder)) {
    // Names already in the manifest are skipped, so running the repair again does not list a
    // picture twice.
    if (name.starts_with(hiddenStem) || listed.contains(name) || !name.starts_with(pictureNamePrefix)) continue;
    // Only real files: a link would hand the library whatever it points at.
    const auto status = calls.linkStatus(folder / name);
    if (!status || !S_ISREG(status->st_mode)) continue;
    const auto date = SeriesFolder::pictureDate(name, zone, modificationDate(*status));
    if (!date) continue;
    // In floating seconds: a picture dated at one end of the clock and a start at the other do not fit
    // the clock's own difference.
    const double at = std::chrono::duration<double>(date->time_since_epoch()).count() -
                      std::chrono::duration<double>(contents.header.startedAt.time_since_epoch()).count();
    // Names carry whole seconds, so the offset can be slightly negative: a start at 07:08:09.6 and
    // a picture named 07.08.09 give -0.6.
    added.push_back({at, static_cast<std::int64_t>(status->st_size), name});
  }
  std::ranges::stable_sort(added, {}, &SeriesManifest::Picture::at);
  return added;
}

// Needs a non-empty list sorted by offset, since it takes the last element as the latest picture.
// recover() returns before this call when there are no pictures.
SeriesManifest::Footer recoveryFooter(const std::vector<SeriesManifest::Picture>& pictures, Clock::time_point now) {
  std::int64_t bytes = 0;
  for (const auto& picture : pictures) bytes += picture.bytes;
  // Set to 0 in the footer when negative, as for a single picture whose name rounds down to before
  // the start.
  const double lastAt = pictures.back().at;
  return {0,
          bytes,
          now,
          static_cast<std::int64_t>(pictures.size()),
          std::string(SeriesManifest::recoveredReason),
          true,
          lastAt > 0 ? lastAt : 0,
          0};
}

// A whole decimal number of ASCII digits that fits.
std::optional<std::int32_t> decimal(std::string_view piece) {
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
  // The whole piece must be used up: "09" gives 9, while "9a", an empty piece and a number beyond
  // 32 bits give nothing.
  if (error != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
  return value;
}

}  // namespace

// Matches the prefix that hiddenName() puts before the identifier. Nothing here tells a running
// series from an abandoned one, so call it while no series is being written.
std::vector<std::filesystem::path> SeriesFolder::unfinished(const std::filesystem::path& shotsFolder,
                                                            const ProductIdentity& identity,
                                                            const FileSystemCalls& calls) {
  const std::string prefix = identity.hiddenFilePrefix(hiddenFileKind());
  std::vector<std::filesystem::path> folders;
  for (const std::string& name : sortedNames(shotsFolder)) {
    if (!name.starts_with(prefix)) continue;
    const auto status = calls.linkStatus(shotsFolder / name);
    if (status && S_ISDIR(status->st_mode)) folders.push_back(shotsFolder / name);
  }
  return folders;
}

// Reads the manifest, clears leftovers, finds unlisted pictures, completes the manifest in place,
// syncs it and moves the folder. It can be repeated after a failure: if only the move failed, the
// next run finds a footer and nothing to add, and goes straight on to sync and move.
Expected<std::optional<FinishedSeriesFolder>, SeriesFolderError> SeriesFolder::recover(
    const std::filesystem::path& folder, const ProductIdentity& identity, SeriesFolderTagging* tagger,
    Clock::time_point now, const FileSystemCalls& calls) {
  const auto contents = SeriesManifestReader::read(folder, identity);
  if (!contents) return unexpected(SeriesFolderError::notASeries());
  // The series is over, so no writer of its pictures is alive: every leftover goes, however recent.
  HiddenLeftovers::sweep(folder, {identity.hiddenFilePrefix(ShotFileWriter::hiddenFileKind())},
                         Clock::time_point::max(), calls);
  const std::string zone = contents->header.zone();
  const std::vector<SeriesManifest::Picture> added = unlistedPictures(folder, *contents, identity, zone, calls);

  std::vector<SeriesManifest::Picture> pictures = contents->pictures;
  pictures.insert(pictures.end(), added.begin(), added.end());
  // This order serves the footer and the choice of the first picture. In the file itself the added
  // lines simply go at the end. On equal offsets, listed pictures stay ahead of added ones.
  std::ranges::stable_sort(pictures, {}, &SeriesManifest::Picture::at);
  const std::filesystem::path manifestPath = folder / SeriesManifest::fileName(identity);
  if (pictures.empty()) {
    // A series that ended while starting: without removal it would be read again at every launch.
    if (sortedNames(folder) == std::vector<std::string>{SeriesManifest::fileName(identity)}) {
      calls.unlink(manifestPath);
      (void)calls.removeFolder(folder);
    }
    return std::nullopt;
  }

  // Without O_CREAT a vanished manifest is an error rather than a new empty file, and O_NOFOLLOW
  // refuses a link in its place.
  FileDescriptor manifest(::open(manifestPath.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!manifest.isOpen()) return unexpected(SeriesFolderError::fromPosixCode(errno));
  // Drops the unfinished tail, or the first added line would be glued to it. With 500 complete
  // bytes and 37 of a cut line, the file goes back to 500.
  if (contents->hasCutLine && ::ftruncate(manifest.get(), contents->completeLength) != 0) {
    return unexpected(SeriesFolderError::fromPosixCode(errno));
  }
  // This descriptor lacks O_APPEND and starts at offset 0, so without the seek the write would
  // overwrite the header. It must follow the truncation, or the offset would lie past the new end
  // and leave a gap of zero bytes.
  if (::lseek(manifest.get(), 0, SEEK_END) < 0) return unexpected(SeriesFolderError::fromPosixCode(errno));

  // Collected into one string for a single write, so an interruption leaves whole lines and at
  // most one cut line, which the next repair can remove.
  std::string appended;
  for (const auto& picture : added) {
    if (const auto pictureLine = SeriesManifest::line(picture)) appended += *pictureLine;
  }
  SeriesManifest::Footer footer;
  // A footer means the series was already closed and only its move is outstanding, so its figures
  // are kept and `now` is not used.
  if (contents->footer) {
    footer = *contents->footer;
  } else {
    footer = recoveryFooter(pictures, now);
    const auto footerLine = SeriesManifest::line(footer, zone);
    if (!footerLine) return unexpected(SeriesFolderError::writeFailed(0));
    appended += *footerLine;
  }
  if (!appended.empty()) {
    if (auto written = writeOnce(manifest.get(), appended); !written) return unexpected(written.error());
  }
  // Runs even when nothing was appended, because the earlier attempt may have failed at its own
  // sync.
  if (const auto synced = calls.syncFile(manifestPath); !synced) {
    return unexpected(SeriesFolderError::fromPosixCode(synced.error()));
  }

  auto finalURL = moveToFinalName(folder, contents->header, zone, tagger, calls);
  if (!finalURL) return unexpected(finalURL.error());
  return FinishedSeriesFolder{std::move(*finalURL), contents->header, std::move(footer), pictures.front().file};
}

std::optional<SeriesFolder::Clock::time_point> SeriesFolder::pictureDate(std::string_view name, const std::string& zone,
                                                                         std::optional<Clock::time_point> near) {
  const std::vector<std::string_view> characters = GraphemeText::characters(name);
  constexpr std::size_t skipped = pictureNamePrefix.size();
  constexpr std::size_t dateLength = 19;
  // At least 11 + 19 = 30 characters are needed. What follows them is ignored, so a counter or an
  // extension does not matter.
  if (characters.size() < skipped + dateLength) return std::nullopt;
  // The pieces are views into `name`, so the first one's start and the last one's end bound one
  // continuous stretch of it.
  const char* const begin = characters[skipped].data();
  const char* const end = characters[skipped + dateLength - 1].data() + characters[skipped + dateLength - 1].size();
  const std::string_view date(begin, static_cast<std::size_t>(end - begin));

  std::vector<std::int32_t> numbers;
  std::size_t start = 0;
  // "2024-03-05 07.08.09" is cut at 4, 7, 10, 13, 16 and at its end, 19, giving 2024, 3, 5, 7, 8,
  // 9. `start` then becomes 20 and the loop stops.
  while (start <= date.size()) {
    const std::size_t cut = std::min(date.find_first_of("- .", start), date.size());
    if (const auto number = decimal(date.substr(start, cut - start))) numbers.push_back(*number);
    start = cut + 1;
  }
  // Pieces that are not numbers were dropped above, so a damaged date shows up as a wrong count.
  // Ranges such as the month are not checked here.
  if (numbers.size() != 6) return std::nullopt;

  const auto instants =
      SeriesTimeZone::instantsShowing({numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], numbers[5]}, zone);
  if (instants.empty()) return std::nullopt;
  if (!near) return instants.front();
  // If 02.30 fits both 00:30 and 01:30 UTC and the hint is 01:31 UTC, the distances are 61 minutes
  // and 1 minute, so the second instant is chosen.
  const auto distance = [&](Clock::time_point instant) {
    return SaturatingTime::distance(instant.time_since_epoch(), near->time_since_epoch());
  };
  // The earlier instant comes first, so it wins a tie.
  return *std::ranges::min_element(instants, {}, distance);
}

}  // namespace quorvel

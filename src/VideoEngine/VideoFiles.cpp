/*
 * Builds the readable and hidden names of recordings and does the file work around them.
 * fileName() joins a title and a timestamp and passes the whole through the sanitizer. The checks
 * and the removal report trouble as false or nothing, while place() hands back the placer's reason
 * as a VideoFileError.
 */
#include "VideoEngine/VideoFiles.h"

#include <sys/stat.h>

#include <system_error>

#include <fmt/format.h>

#include "Library/FilenameSanitizer.h"
#include "Library/FreeSpace.h"
#include "Library/LibraryPlacer.h"
#include "QuorvelCore/Files/FileSystemCalls.h"
#include "QuorvelCore/Product/ProductIdentity.h"
#include "QuorvelCore/Time/CalendarFields.h"
#include "VideoAnalysis/ProbeReport.h"

namespace quorvel::VideoFiles {
namespace {

// Long enough for any window title, short enough that the stamp always fits behind it.
constexpr std::int64_t videoTitleMaximumLength = 80;

// A source without a display counts as a window; a sourceRect on the display makes it an area.
std::string untitledName(const std::optional<VideoSource>& source) {
  if (!source || !source->display) return "Window";
  return source->display->sourceRect ? "Area recording" : "Screen recording";
}

}  // namespace

const std::string& temporaryPrefix() {
  // Built once, on the first call, so the returned reference stays valid for later callers.
  static const std::string prefix =
      ProductIdentity::current().hiddenFilePrefix(ProductIdentity::HiddenFileKind::video());
  return prefix;
}

std::string timestamp(std::chrono::system_clock::time_point date, const std::optional<std::string>& timeZone) {
  // When the fields cannot be worked out, for instance for an unusable time zone, the default
  // fields are formatted, so a name always results.
  const CalendarFields fields = CalendarFields::of(date, timeZone).value_or(CalendarFields{});
  // Padding keeps the width fixed, so names with equal titles sort by time: 5 March 2024, 9:07:02
  // gives "2024-03-05 09.07.02". Dots replace colons, which some file systems refuse.
  return fmt::format("{:04d}-{:02d}-{:02d} {:02d}.{:02d}.{:02d}", fields.year, fields.month, fields.day, fields.hour,
                     fields.minute, fields.second);
}

std::string fileName(const std::optional<VideoSource>& source, std::chrono::system_clock::time_point startedAt,
                     const std::optional<std::string>& timeZone, std::string_view fileExtension) {
  const std::optional<std::string> displayName = source ? source->displayName() : std::nullopt;
  // Only a real display name needs cleaning and shortening; the fallback titles are fixed and
  // short.
  const std::string title =
      displayName ? ProbeReport::sanitisedTitle(*displayName, videoTitleMaximumLength) : untitledName(source);
  // The extension is handed over separately from the title and stamp, so the sanitizer can fit the
  // name around it.
  return FilenameSanitizer::sanitize(title + " " + timestamp(startedAt, timeZone), SanitizationPolicy::portable,
                                     FilenameSanitizer::defaultMaximumUTF8Bytes, fileExtension);
}

bool exists(const std::filesystem::path& path) { return FileSystemCalls::live().linkStatus(path).has_value(); }

bool folderExists(const std::filesystem::path& path) {
  std::error_code unreadable;
  // The error code overload keeps an unreadable path from throwing; it answers false.
  return std::filesystem::is_directory(path, unreadable);
}

void removeOwnFile(const std::filesystem::path& path) {
  const FileSystemCalls& calls = FileSystemCalls::live();
  const auto status = calls.linkStatus(path);
  if (!status || S_ISDIR(status->st_mode)) return;
  (void)calls.unlink(path);
}

std::optional<std::int64_t> availableBytes(const std::filesystem::path& path) {
  return FreeSpace::availableBytes(path);
}

Expected<std::filesystem::path, VideoFileError> place(const std::filesystem::path& movie,
                                                      const std::filesystem::path& libraryRoot,
                                                      const std::string& name) {
  auto placed = LibraryPlacer::place(movie, libraryRoot, {std::string(folderName), name});
  if (!placed) return unexpected(VideoFileError{placed.error().reason()});
  // The move is explicit because returning a dereferenced value would otherwise copy the path.
  return std::move(*placed);
}

}  // namespace quorvel::VideoFiles

/*
 * Loads a series manifest and rebuilds its header, pictures and footer from the JSON lines. The
 * folder overload takes the bytes through fileBytes, which enforces the file type and the size
 * limit, and passes them to the overload that does the parsing. That one cuts the text at line
 * feeds, turns each piece into an object and tries the record builders on it. Lines carry no type
 * mark, so a line is whatever its keys and value types allow it to be. Failures are empty
 * optionals throughout, and the read loop decides whether one rejects the manifest or merely skips
 * a line.
 */
#include "CaptureBar/Series/SeriesManifestReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <nlohmann/json.hpp>
#include <string>

#include "Library/LibraryPathRules.h"
#include "QuorvelCore/Files/FileDescriptor.h"
#include "QuorvelCore/Json/Json.h"
#include "QuorvelCore/Time/Iso8601.h"

namespace quorvel {
namespace {

using SeriesManifest::Footer;
using SeriesManifest::Header;
using SeriesManifest::Picture;

// Each reads one member of a line's object; nothing when it is missing or of another type.
std::optional<std::int64_t> integer(const nlohmann::json& object, const char* key) {
  // Looked up with find, because operator[] on a const object has undefined behaviour when the key
  // is missing.
  const auto found = object.find(key);
  if (found == object.end()) return std::nullopt;
  return Json::readInteger<std::int64_t>(*found);
}

std::optional<double> number(const nlohmann::json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end()) return std::nullopt;
  return Json::readNumber(*found);
}

std::optional<std::string> text(const nlohmann::json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end()) return std::nullopt;
  return Json::readText(*found);
}

std::optional<bool> boolean(const nlohmann::json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end()) return std::nullopt;
  return Json::readBool(*found);
}

// A missing key, a value that is not text and a text that does not parse as ISO 8601 all give the
// same empty result, so the record holding the date is refused as a whole.
std::optional<std::chrono::system_clock::time_point> date(const nlohmann::json& object, const char* key) {
  const auto written = text(object, key);
  if (!written) return std::nullopt;
  const auto parsed = parseIso8601(*written);
  if (!parsed) return std::nullopt;
  return *parsed;
}

// Valid JSON that is not an object, such as 12 or [1], is refused here, so the record builders
// only ever see objects.
std::optional<nlohmann::json> object(std::string_view line) {
  auto parsed = Json::parse(line);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  return std::move(*parsed);
}

// Needs all nine keys, an id that parses and a known target; extra keys are ignored.
std::optional<Header> header(const nlohmann::json& line) {
  const auto idText = text(line, "id");
  const auto interval = integer(line, "interval");
  const auto longestSeconds = integer(line, "longestSeconds");
  const auto pixelHeight = integer(line, "pixelHeight");
  const auto pixelWidth = integer(line, "pixelWidth");
  const auto series = integer(line, "series");
  const auto startedAt = date(line, "startedAt");
  const auto targetText = text(line, "target");
  const auto timeZone = text(line, "timeZone");
  if (!idText || !interval || !longestSeconds || !pixelHeight || !pixelWidth || !series || !startedAt || !targetText ||
      !timeZone) {
    return std::nullopt;
  }
  const auto id = Uuid::parse(*idText);
  const auto target = SeriesManifest::targetFromString(*targetText);
  if (!id || !target) return std::nullopt;
  // The values are matched to the fields by position. Several neighbours share the type
  // std::int64_t, so reordering them in Header would swap values without a compile error.
  return Header{*id, *interval, *longestSeconds, *pixelHeight, *pixelWidth, *series, *startedAt, *target, *timeZone};
}

std::optional<Picture> picture(const nlohmann::json& line) {
  const auto at = number(line, "at");
  const auto bytes = integer(line, "bytes");
  auto file = text(line, "file");
  if (!at || !bytes || !file || !LibraryPathRules::isPlainFileName(*file)) return std::nullopt;
  return Picture{*at, *bytes, std::move(*file)};
}

// All eight keys are required. A picture line has no "behind" and a footer line has no "at", which
// is what tells the two apart.
std::optional<Footer> footer(const nlohmann::json& line) {
  const auto behind = integer(line, "behind");
  const auto bytes = integer(line, "bytes");
  const auto endedAt = date(line, "endedAt");
  const auto kept = integer(line, "kept");
  auto reason = text(line, "reason");
  const auto recovered = boolean(line, "recovered");
  const auto seconds = number(line, "seconds");
  const auto unchanged = integer(line, "unchanged");
  if (!behind || !bytes || !endedAt || !kept || !reason || !recovered || !seconds || !unchanged) return std::nullopt;
  // Filled by position like the header, so this list must follow the field order of Footer.
  return Footer{*behind, *bytes, *endedAt, *kept, std::move(*reason), *recovered, *seconds, *unchanged};
}

// The whole file when it is a regular file of at most maximumBytes.
std::optional<std::string> fileBytes(const std::filesystem::path& path) {
  // Non-blocking, so that a planted pipe cannot hold the open; regular files ignore the flag.
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  // With O_NOFOLLOW the open fails when the manifest's own name is a symbolic link, and that ends
  // here as an unreadable file.
  if (!file.isOpen()) return std::nullopt;
  // The checks use the open descriptor and not the path, so they describe the very file that is
  // read below. A file of exactly 67,108,864 bytes (64 MiB) still passes.
  struct stat status {};
  if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0 ||
      status.st_size > SeriesManifestReader::maximumBytes) {
    return std::nullopt;
  }
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
    if (count == 0) break;
    if (count < 0) {
      // A signal interrupted the call before it delivered data, so repeating it loses nothing.
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    bytes.append(buffer, static_cast<std::size_t>(count));
    // The file grew while being read.
    if (bytes.size() > static_cast<std::size_t>(SeriesManifestReader::maximumBytes)) return std::nullopt;
  }
  return bytes;
}

}  // namespace

std::optional<SeriesManifestContents> SeriesManifestReader::read(const std::filesystem::path& folder,
                                                                 const ProductIdentity& identity) {
  const auto bytes = fileBytes(folder / SeriesManifest::fileName(identity));
  if (!bytes) return std::nullopt;
  return read(*bytes);
}

std::optional<SeriesManifestContents> SeriesManifestReader::read(std::string_view bytes) {
  // With the ten bytes {a}, line feed, {b}, line feed, {c the last line feed is at index 7, so
  // completeLength is 8 and the two bytes after it are a cut line. Without a line feed the length
  // is 0 and no header can be found.
  const std::size_t lastLineFeed = bytes.rfind('\n');
  const std::size_t completeLength = lastLineFeed == std::string_view::npos ? 0 : lastLineFeed + 1;
  const std::string_view complete = bytes.substr(0, completeLength);

  std::optional<SeriesManifestContents> contents;
  std::size_t start = 0;
  while (start < complete.size()) {
    // The text ends with a line feed, so this search always succeeds and end is never npos.
    const std::size_t end = complete.find('\n', start);
    const std::string_view piece = complete.substr(start, end - start);
    start = end + 1;
    if (piece.empty()) continue;
    const auto line = object(piece);
    if (!contents) {
      // The first line that is not empty must be the header. If it does not parse or lacks a key,
      // the whole manifest is refused, whereas the same fault in a later line only skips that
      // line.
      auto first = line ? header(*line) : std::nullopt;
      if (!first) return std::nullopt;
      contents.emplace();
      contents->header = std::move(*first);
      continue;
    }
    if (!line) continue;
    if (auto kept = picture(*line)) {
      contents->pictures.push_back(std::move(*kept));
    } else if (auto last = footer(*line)) {
      // Overwrites an earlier footer, so the last one in the file counts.
      contents->footer = std::move(*last);
    }
  }
  if (!contents) return std::nullopt;
  // This is a position in the file, so the bytes of skipped lines are included.
  contents->completeLength = static_cast<std::int64_t>(completeLength);
  contents->hasCutLine = completeLength < bytes.size();
  return contents;
}

}  // namespace quorvel

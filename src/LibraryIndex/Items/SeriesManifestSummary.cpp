/*
 * Turns a series manifest, a text with one JSON object per line, into a summary of its header,
 * pictures and closing figures. Each line is first read into a LineRecord; the first readable one
 * must be the header, and later ones are applied in file order. read() parses the file as a whole,
 * while readEnds() tries only the beginning and end of a large file and falls back to the whole
 * when they don't suffice. facts() then condenses the summary into what the library keeps.
 */
#include "LibraryIndex/Items/SeriesManifestSummary.h"

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "QuorvelCore/Files/BoundedFileRead.h"
#include "Library/LibraryPathRules.h"
#include "QuorvelCore/Time/Iso8601.h"
#include "QuorvelCore/Json/Json.h"

namespace quorvel {
namespace {

// One manifest line with every key it may hold; a key holding null counts as missing.
struct LineRecord {
  // Set when the line holds an integer under "series"; the number itself is not kept.
  bool isHeader = false;
  std::optional<std::string> id;
  std::optional<std::string> startedAt;
  std::optional<double> interval;
  std::optional<std::int64_t> pixelWidth;
  std::optional<std::int64_t> pixelHeight;
  std::optional<double> at;
  std::optional<std::string> file;
  std::optional<std::int64_t> kept;
  std::optional<double> seconds;
  std::optional<std::int64_t> bytes;
  std::optional<std::string> reason;
  std::optional<bool> recovered;
};

// Reads one key with `read`; false when the key holds a value of another type.
template <class T, class Read>
bool readKey(const nlohmann::json& object, const char* key, std::optional<T>& into, Read read) {
  // A missing key and a wrong type must stay distinguishable: the first leaves `into` empty and
  // returns true, the second returns false.
  const auto found = object.find(key);
  if (found == object.end() || found->is_null()) return true;
  into = read(*found);
  return into.has_value();
}

// One known key of the wrong type rejects the whole line, so no half-read record is applied.
// Unknown keys are not looked at.
std::optional<LineRecord> lineRecord(std::string_view line) {
  const auto json = Json::parse(line);
  if (!json || !json->is_object()) return std::nullopt;
  LineRecord record;
  std::optional<std::int64_t> series;
  const auto integer = [](const nlohmann::json& value) { return Json::readInteger<std::int64_t>(value); };
  const bool reads =
      readKey(*json, "series", series, integer) && readKey(*json, "id", record.id, Json::readText) &&
      readKey(*json, "startedAt", record.startedAt, Json::readText) &&
      readKey(*json, "interval", record.interval, Json::readNumber) &&
      readKey(*json, "pixelWidth", record.pixelWidth, integer) &&
      readKey(*json, "pixelHeight", record.pixelHeight, integer) && readKey(*json, "at", record.at, Json::readNumber) &&
      readKey(*json, "file", record.file, Json::readText) && readKey(*json, "kept", record.kept, integer) &&
      readKey(*json, "seconds", record.seconds, Json::readNumber) && readKey(*json, "bytes", record.bytes, integer) &&
      readKey(*json, "reason", record.reason, Json::readText) &&
      readKey(*json, "recovered", record.recovered, Json::readBool);
  if (!reads) return std::nullopt;
  record.isHeader = series.has_value();
  return record;
}

// Any ISO 8601 date-time with "Z", "+hh:mm" or "+hhmm", with or without a fraction: the writer puts
// milliseconds and the local offset.
std::optional<std::chrono::system_clock::time_point> startDate(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const auto date = parseIso8601(*text);
  if (!date) return std::nullopt;
  return *date;
}

SeriesManifestSummary headerSummary(const LineRecord& header) {
  SeriesManifestSummary summary;
  if (header.id) {
    // An identifier that can't be parsed leaves summary.id at its default and doesn't reject the
    // header.
    if (const auto id = Uuid::parse(*header.id)) summary.id = *id;
  }
  summary.startedAt = startDate(header.startedAt);
  summary.intervalSeconds = header.interval;
  summary.pixelWidth = header.pixelWidth;
  summary.pixelHeight = header.pixelHeight;
  return summary;
}

void apply(SeriesManifestSummary& summary, LineRecord&& line) {
  // A line that qualifies as a picture is used only as one, even if it also holds "kept".
  if (line.at && line.file && LibraryPathRules::isPlainFileName(*line.file)) {
    summary.pictures.push_back({*line.at, std::move(*line.file)});
    return;
  }
  // "kept" marks the closing line. A later closing line replaces all five values, including with
  // absent ones, so figures from two endings never mix.
  if (line.kept) {
    summary.kept = line.kept;
    summary.seconds = line.seconds;
    summary.bytes = line.bytes;
    summary.endReason = std::move(line.reason);
    summary.recovered = line.recovered;
  }
}

std::optional<SeriesManifestSummary> parseWhole(const FileDescriptor& file) {
  const auto whole = BoundedFileRead::readFrom(file, 0, SeriesManifestSummary::maximumManifestBytes);
  if (!whole || whole->empty()) return std::nullopt;
  return SeriesManifestSummary::parse(*whole);
}

std::optional<FileDescriptor> openManifest(const std::filesystem::path& folder, std::string_view manifestName) {
  // The name must be a single component, so that joining it cannot lead to another folder.
  if (manifestName.empty() || manifestName == "." || manifestName == ".." ||
      manifestName.find('/') != std::string_view::npos) {
    return std::nullopt;
  }
  auto file = BoundedFileRead::openRegular(folder / std::string(manifestName));
  if (!file) return std::nullopt;
  // Moves the descriptor out of the open result, which makes the caller its owner.
  return std::move(*file);
}

}  // namespace

std::optional<SeriesManifestSummary> SeriesManifestSummary::parse(std::string_view bytes) {
  std::optional<SeriesManifestSummary> summary;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    // A last line without a newline still counts. `start` then passes the end of the text and the
    // loop stops.
    if (end == std::string_view::npos) end = bytes.size();
    const std::string_view piece = bytes.substr(start, end - start);
    start = end + 1;
    if (piece.empty()) continue;
    auto line = lineRecord(piece);
    // Unreadable lines, such as one cut off in the middle of writing, are skipped even ahead of
    // the header.
    if (!line) continue;
    if (!summary) {
      // Without a header first, the text is not taken for a manifest, whatever follows.
      if (!line->isHeader) return std::nullopt;
      summary = headerSummary(*line);
      continue;
    }
    apply(*summary, std::move(*line));
  }
  return summary;
}

std::optional<SeriesManifestSummary> SeriesManifestSummary::read(const std::filesystem::path& folder,
                                                                 std::string_view manifestName) {
  const auto file = openManifest(folder, manifestName);
  if (!file) return std::nullopt;
  return parseWhole(*file);
}

std::optional<SeriesManifestSummary> SeriesManifestSummary::readEnds(const std::filesystem::path& folder,
                                                                     std::string_view manifestName) {
  const auto file = openManifest(folder, manifestName);
  if (!file) return std::nullopt;
  struct stat status {};
  // The size comes from the open descriptor, so it belongs to the same file that is read below,
  // even if the path is replaced meanwhile.
  if (::fstat(file->get(), &status) != 0 || status.st_size < 0) return std::nullopt;
  const auto size = static_cast<std::size_t>(status.st_size);
  if (size <= endsThreshold) return parseWhole(*file);

  const auto head = BoundedFileRead::readRange(*file, 0, endBytes);
  const std::size_t headEnd = head ? head->rfind('\n') : std::string::npos;
  // endsThreshold must be no smaller than endBytes, or this unsigned subtraction could wrap
  // around.
  const auto tail = BoundedFileRead::readFrom(*file, size - endBytes, maximumManifestBytes);
  const std::size_t tailStart = tail ? tail->find('\n') : std::string::npos;
  if (headEnd != std::string::npos && tailStart != std::string::npos) {
    // Both cuts may fall inside a line, so the head is kept up to its last newline and the tail
    // from after its first. A head "H\nP1\nP" and a tail "4\nP5\nE" join to "H\nP1\nP5\nE".
    const std::string ends = head->substr(0, headEnd + 1) + tail->substr(tailStart + 1);
    auto summary = parse(ends);
    // Accepted only with a closing count, because `pictures` may lack the middle of the series.
    // Without "kept", screenshots() would count just the pictures found at the ends.
    if (summary && summary->kept) return summary;
  }
  return parseWhole(*file);
}

SeriesFacts SeriesManifestSummary::facts() const {
  return SeriesFacts{screenshots(), pictures.empty() ? std::nullopt : std::optional(pictures.front().file),
                     intervalSeconds, endReason, recovered};
}

std::int64_t SeriesManifestSummary::screenshots() const {
  // The closing count wins over the listed pictures: with "kept" at 400 and 12 pictures parsed,
  // the result is 400.
  return kept.value_or(static_cast<std::int64_t>(pictures.size()));
}

double SeriesManifestSummary::durationSeconds() const {
  // Without a closing duration, the last listed picture's offset stands in: offsets 0, 5 and 10
  // give 10. With no pictures either, the result is 0.
  if (seconds) return *seconds;
  if (!pictures.empty()) return pictures.back().offset;
  return 0;
}

}  // namespace quorvel

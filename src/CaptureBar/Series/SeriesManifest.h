#pragma once
// The manifest of a series of screenshots: a JSON Lines file in the series folder that is the durable
// record of the series. One header line when the series starts, one picture line per kept picture
// right after its file is written, one footer line when it ends. Each line is a compact JSON object
// with its keys in ascending order and "/" left unescaped, ended by one line feed, and reaches the file
// with a single append, so an interrupted series leaves at most its last line cut short.
//
// Dates are ISO 8601 with milliseconds and the offset of the series' zone at that date ("+01:00", or
// "Z" when the offset is zero). The library reads the same file with a lenient reader of its own, which
// relies on the header coming first, the footer last and picture names being plain names.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "CaptureBar/Choices/ScreenshotTarget.h"
#include "QuorvelCore/Product/ProductIdentity.h"
#include "QuorvelCore/RawValueTable.h"
#include "QuorvelCore/Text/Uuid.h"

namespace quorvel::SeriesManifest {

// The header's "series" value.
inline constexpr std::int64_t formatVersion = 1;
// The footer reason written when a series is repaired at launch.
inline constexpr std::string_view recoveredReason = "interrupted";

// The hidden-file stem followed by "series.jsonl"; the file lies directly in the series folder.
std::string fileName(const ProductIdentity& identity);

// What a series captures; its raw texts are "area", "window" and "display".
enum class Target { area, window, display };

Target targetOf(const ScreenshotTarget& target);
inline constexpr auto targetRawValues = rawValueTable<Target>({
    {Target::area, "area"},
    {Target::window, "window"},
    {Target::display, "display"},
});

constexpr std::string_view toString(Target target) { return targetRawValues.raw(target); }
// Exact raw texts only.
constexpr std::optional<Target> targetFromString(std::string_view rawValue) { return targetRawValues.value(rawValue); }

struct Header {
  Uuid id;
  // Seconds between two captures.
  std::int64_t interval = 0;
  // The longest the series may run, in seconds.
  std::int64_t longestSeconds = 0;
  std::int64_t pixelHeight = 0;
  std::int64_t pixelWidth = 0;
  // formatVersion.
  std::int64_t series = formatVersion;
  std::chrono::system_clock::time_point startedAt;
  Target target = Target::area;
  // The ICU identifier of the computer's zone when the series started.
  std::string timeZone;

  // The zone every line of this manifest is dated in: `timeZone` when ICU knows it, otherwise the
  // computer's current zone.
  std::string zone() const;

  bool operator==(const Header&) const = default;
};

struct Picture {
  // Seconds from the start of the series to the capture of the picture.
  double at = 0;
  // The size of the picture file.
  std::int64_t bytes = 0;
  // A plain file name inside the series folder.
  std::string file;

  bool operator==(const Picture&) const = default;
};

struct Footer {
  // Frames dropped because the previous picture was still being written.
  std::int64_t behind = 0;
  // The size of all kept pictures.
  std::int64_t bytes = 0;
  std::chrono::system_clock::time_point endedAt;
  std::int64_t kept = 0;
  // A SeriesEnding code, "quit", or recoveredReason.
  std::string reason;
  // Written by the repair at launch.
  bool recovered = false;
  double seconds = 0;
  // Frames not kept because they showed no change.
  std::int64_t unchanged = 0;

  bool operator==(const Footer&) const = default;
};

// One line with its line feed, its dates in `timeZone` (an ICU identifier). Nothing when the value
// cannot be written: a number that is not finite or a text that is not UTF-8.
std::optional<std::string> line(const Header& header, const std::string& timeZone);
std::optional<std::string> line(const Picture& picture);
std::optional<std::string> line(const Footer& footer, const std::string& timeZone);

}  // namespace quorvel::SeriesManifest

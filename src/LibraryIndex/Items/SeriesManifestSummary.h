#pragma once
// The facts of a series read from its manifest (one JSON object per line: a header, one line per kept
// picture, and a footer once the series ended), without reading a manifest of many thousands of lines
// whole when its two ends suffice. Damage is tolerated line by line: a line that does not read is
// skipped, so an interrupted write costs at most its last line. Only reads, never writes or repairs.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "LibraryIndex/Items/SeriesFacts.h"
#include "QuorvelCore/Text/Uuid.h"

namespace quorvel {

struct SeriesManifestSummary {
  struct Picture {
    // Seconds from the start of the series.
    double offset = 0;
    // A plain file name inside the series folder.
    std::string file;

    bool operator==(const Picture&) const = default;
  };

  // A manifest file is summarised from its ends only when it is larger than this; each end is half.
  static constexpr std::size_t endsThreshold = 16384;
  static constexpr std::size_t endBytes = 8192;
  // Manifests larger than this are not read whole (a day at one picture a second stays far below).
  static constexpr std::size_t maximumManifestBytes = 64 * 1024 * 1024;

  // From the header line.
  std::optional<Uuid> id;
  std::optional<std::chrono::system_clock::time_point> startedAt;
  std::optional<double> intervalSeconds;
  std::optional<std::int64_t> pixelWidth;
  std::optional<std::int64_t> pixelHeight;
  // Every accepted picture line read, in file order.
  std::vector<Picture> pictures;
  // From the last footer line.
  std::optional<std::int64_t> kept;
  std::optional<double> seconds;
  std::optional<std::int64_t> bytes;
  std::optional<std::string> endReason;
  std::optional<bool> recovered;

  // Reads the two ends of a large manifest, and the whole file when it is small or the ends hold no
  // footer. Nothing when the file cannot be opened or read, or does not summarise.
  static std::optional<SeriesManifestSummary> readEnds(const std::filesystem::path& folder,
                                                       std::string_view manifestName);
  // Reads the whole manifest.
  static std::optional<SeriesManifestSummary> read(const std::filesystem::path& folder, std::string_view manifestName);
  // Nothing when no line reads, or the first line that reads is no header.
  static std::optional<SeriesManifestSummary> parse(std::string_view bytes);

  SeriesFacts facts() const;
  // `kept`, else the number of pictures read.
  std::int64_t screenshots() const;
  // `seconds`, else the last picture's offset, else 0.
  double durationSeconds() const;

  bool operator==(const SeriesManifestSummary&) const = default;
};

}  // namespace quorvel

#pragma once
// A series folder under its final name, after a finish or a repair at launch, with the manifest lines
// that describe it.
#include <filesystem>
#include <optional>
#include <string>

#include "CaptureBar/Series/SavedSeries.h"
#include "CaptureBar/Series/SeriesManifest.h"

namespace quorvel {

struct FinishedSeriesFolder {
  std::filesystem::path url;
  SeriesManifest::Header header;
  SeriesManifest::Footer footer;
  // The file of the manifest's first picture line.
  std::optional<std::string> firstPicture;

  // What the library receives of it.
  SavedSeries saved() const {
    return SavedSeries{header.id,       url,           header.startedAt,  footer.seconds,
                       footer.kept,     firstPicture,  header.pixelWidth, header.pixelHeight,
                       header.interval, footer.reason, footer.recovered};
  }

  bool operator==(const FinishedSeriesFolder&) const = default;
};

}  // namespace quorvel

#pragma once
// A finished series as the library receives it: its folder under the final name and what its
// manifest says.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "QuorvelCore/Text/Uuid.h"

namespace quorvel {

struct SavedSeries {
  // The series identifier; it becomes the library item's identifier.
  Uuid id;
  std::filesystem::path folderURL;
  std::chrono::system_clock::time_point startedAt;
  double seconds = 0;
  // The number of pictures.
  std::int64_t kept = 0;
  // The file name of the manifest's first picture.
  std::optional<std::string> firstPicture;
  std::int64_t pixelWidth = 0;
  std::int64_t pixelHeight = 0;
  // Seconds between pictures.
  std::int64_t interval = 0;
  // A SeriesEnding code, "quit" (finished while the application quit) or "interrupted" (repaired at
  // launch).
  std::string endReason;
  // The folder was repaired at launch.
  bool recovered = false;

  bool operator==(const SavedSeries&) const = default;
};

}  // namespace quorvel

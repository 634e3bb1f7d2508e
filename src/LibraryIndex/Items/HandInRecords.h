#pragma once
// What a capture feature knows of a file it hands to the library. Plain values, copied freely between
// the features' threads and the library's executor.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "LibraryIndex/Items/SeriesFacts.h"
#include "QuorvelCore/Text/Uuid.h"

namespace quorvel {

// A screenshot written into the pictures library folder.
struct SavedShotFile {
  std::filesystem::path fileURL;
  std::chrono::system_clock::time_point capturedAt;
  std::optional<std::int64_t> pixelWidth = std::nullopt;
  std::optional<std::int64_t> pixelHeight = std::nullopt;
  std::optional<std::string> appName = std::nullopt;

  bool operator==(const SavedShotFile&) const = default;
};

// A recording that has just begun; the finished movie handed in later with the same identifier
// completes the same item.
struct StartedRecording {
  Uuid id;
  std::chrono::system_clock::time_point startedAt;
  std::optional<std::string> appName = std::nullopt;

  bool operator==(const StartedRecording&) const = default;
};

// A finished movie in the movies library folder.
struct SavedRecordingFile {
  // The identifier it was announced under, when it was.
  std::optional<Uuid> id = std::nullopt;
  std::filesystem::path fileURL;
  std::chrono::system_clock::time_point startedAt;
  double durationSeconds = 0;
  std::optional<std::string> appName = std::nullopt;
  // Recovered after an interruption rather than finished normally.
  bool wasRecovered = false;

  bool operator==(const SavedRecordingFile&) const = default;
};

// A finished series of screenshots.
struct SavedSeriesFolder {
  Uuid id;
  std::filesystem::path folderURL;
  std::chrono::system_clock::time_point startedAt;
  double seconds = 0;
  std::optional<std::int64_t> pixelWidth = std::nullopt;
  std::optional<std::int64_t> pixelHeight = std::nullopt;
  SeriesFacts facts;

  bool operator==(const SavedSeriesFolder&) const = default;
};

}  // namespace quorvel

#pragma once
// A screenshot that has been written to its file, as the shot pipeline hands it on to the preview,
// the library and the markup editor.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace quorvel {

struct SavedShot {
  std::filesystem::path fileURL;
  std::chrono::system_clock::time_point capturedAt;
  std::int64_t pixelWidth = 0;
  std::int64_t pixelHeight = 0;
  // The application the shot shows, when known.
  std::optional<std::string> sourceAppName;

  bool operator==(const SavedShot&) const = default;
};

}  // namespace quorvel

#pragma once
// What a capture feature knows of a file it hands to the library store. Every fact that is set
// overrides what the store reads from the file itself.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "LibraryIndex/Items/SeriesFacts.h"

namespace quorvel {

struct ItemFacts {
  std::optional<std::chrono::system_clock::time_point> createdAt = std::nullopt;
  // The captured application.
  std::optional<std::string> appName = std::nullopt;
  std::optional<std::int64_t> pixelWidth = std::nullopt;
  std::optional<std::int64_t> pixelHeight = std::nullopt;
  // Length of a recording or series.
  std::optional<double> durationSeconds = std::nullopt;
  // The file was recovered after an interruption.
  std::optional<bool> recovered = std::nullopt;
  std::optional<SeriesFacts> series = std::nullopt;

  bool operator==(const ItemFacts&) const = default;
};

}  // namespace quorvel

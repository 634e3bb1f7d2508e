#pragma once
// What the library keeps about a series of screenshots, read from its manifest. Stored in sidecars and,
// as compact JSON, in the index.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace quorvel {

struct SeriesFacts {
  std::int64_t screenshots = 0;
  // The first picture's file name inside the series folder; only ever a plain file name.
  std::optional<std::string> firstPicture = std::nullopt;
  std::optional<double> intervalSeconds = std::nullopt;
  // The ending code as the manifest states it.
  std::optional<std::string> endReason = std::nullopt;
  // Whether the series was repaired after an interruption.
  std::optional<bool> recovered = std::nullopt;

  bool operator==(const SeriesFacts&) const = default;
};

// {"screenshots", "firstPicture", "intervalSeconds", "endReason", "recovered"}: absent values are left
// out, a missing key or null reads as absent, other keys are ignored. "screenshots" is required.
// A "firstPicture" that is no plain file name (empty, holding "/", beginning with ".") reads as absent.
// Reading throws nlohmann::json::exception.
void to_json(nlohmann::json& json, const SeriesFacts& facts);
void from_json(const nlohmann::json& json, SeriesFacts& facts);

}  // namespace quorvel

template <>
struct std::hash<quorvel::SeriesFacts> {
  std::size_t operator()(const quorvel::SeriesFacts& facts) const noexcept;
};

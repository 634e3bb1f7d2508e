#pragma once
// The text shown during one part (one hour) of a series of screenshots: the result of one
// series-text job. The library keeps these in a series item's sidecar in the JSON form below.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "Understanding/Text/ShownText.h"

namespace quorvel {

struct SeriesShownText {
  // Counted from 0.
  std::int64_t part = 0;
  // Times in seconds from the start of the series, not of the part.
  std::vector<ShownText> lines;

  // The lines' texts joined by line feeds, none at the end.
  std::string plainText() const { return joinedLines(lines); }

  bool operator==(const SeriesShownText&) const = default;
};

// {"part": a whole number, "lines": [shown texts]}; reading needs both keys (others are ignored) and
// throws nlohmann::json::exception.
void to_json(nlohmann::json& json, const SeriesShownText& text);
void from_json(const nlohmann::json& json, SeriesShownText& text);

}  // namespace quorvel

template <>
struct std::hash<quorvel::SeriesShownText> {
  std::size_t operator()(const quorvel::SeriesShownText& text) const noexcept;
};

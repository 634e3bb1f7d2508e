#pragma once
// What a running or finishing series shows in its status item.
#include <cstdint>
#include <optional>
#include <string_view>

#include "CaptureBar/Series/SeriesState.h"

namespace quorvel {

struct SeriesIndicator {
  // The status item's symbol when no mark is given.
  static constexpr std::string_view symbolName = "square.stack.3d.down.right";

  std::int64_t kept = 0;
  // False while the series finishes.
  bool canStop = false;

  // Only while the series runs or finishes.
  static std::optional<SeriesIndicator> from(const SeriesState& state);

  bool operator==(const SeriesIndicator&) const = default;
};

}  // namespace quorvel

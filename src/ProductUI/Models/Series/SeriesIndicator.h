#pragma once
// What a running or finishing series shows in its status item.
#include <cstdint>

namespace quorvel {

struct SeriesIndicator {
  std::int64_t kept = 0;
  // False while the series finishes.
  bool canStop = false;

  bool operator==(const SeriesIndicator&) const = default;
};

}  // namespace quorvel

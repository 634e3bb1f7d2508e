#pragma once
// A picture size in pixels, as every part of export counts it.
#include <cstdint>

namespace quorvel {

struct ExportPixelSize {
  std::int64_t width = 0;
  std::int64_t height = 0;

  bool operator==(const ExportPixelSize&) const = default;
};

}  // namespace quorvel

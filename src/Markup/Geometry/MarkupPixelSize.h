#pragma once
// The whole-pixel size of a picture.
#include <cstdint>

#include "Markup/Geometry/MarkupRect.h"

namespace quorvel {

struct MarkupPixelSize {
  std::int64_t width = 0;
  std::int64_t height = 0;

  MarkupRect bounds() const { return {0, 0, double(width), double(height)}; }

  bool operator==(const MarkupPixelSize&) const = default;
};

}  // namespace quorvel

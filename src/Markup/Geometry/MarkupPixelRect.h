#pragma once
// A whole-pixel area of a picture, such as the crop.
#include <cstdint>
#include <optional>

#include "Markup/Geometry/MarkupPixelSize.h"
#include "Markup/Geometry/MarkupRect.h"

namespace quorvel {

struct MarkupPixelRect {
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;

  // The whole pixels of a `picture` that `rect` covers, at least one each way and always inside the
  // picture; none when the picture is empty, a value is not finite, or the rectangle does not overlap
  // the picture with a positive area.
  static std::optional<MarkupPixelRect> covering(const MarkupRect& rect, const MarkupPixelSize& picture);

  MarkupRect rect() const { return {double(x), double(y), double(width), double(height)}; }
  MarkupPixelSize size() const { return {width, height}; }

  bool operator==(const MarkupPixelRect&) const = default;
};

}  // namespace quorvel

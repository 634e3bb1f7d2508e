#pragma once
// A rectangle of whole pixels of a picture, origin at the top-left corner, y growing downwards.
#include <cstddef>
#include <cstdint>
#include <functional>

namespace quorvel {

struct PixelRect {
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;

  // The left and top edges are inside, the right and bottom edges outside; NaN is nowhere.
  bool contains(double pointX, double pointY) const {
    return pointX >= static_cast<double>(x) && pointX < static_cast<double>(x) + static_cast<double>(width) &&
           pointY >= static_cast<double>(y) && pointY < static_cast<double>(y) + static_cast<double>(height);
  }

  bool operator==(const PixelRect&) const = default;
};

}  // namespace quorvel

template <>
struct std::hash<quorvel::PixelRect> {
  std::size_t operator()(const quorvel::PixelRect& rect) const noexcept;
};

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

  bool isEmpty() const { return width < 1 || height < 1; }
  std::int64_t maxX() const { return x + width; }
  std::int64_t maxY() const { return y + height; }
  // Grown by `margin` on every side (shrunk when negative) and clipped to a picture of the given size.
  PixelRect padded(std::int64_t margin, std::int64_t pictureWidth, std::int64_t pictureHeight) const;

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

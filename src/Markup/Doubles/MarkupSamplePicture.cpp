/*
 * Computes each pixel from its position and the picture's size alone, so a test can ask pixel()
 * what image() holds at any place.
 */
#include "Markup/Doubles/MarkupSamplePicture.h"

#include <QImage>

#include <limits>

namespace quorvel::MarkupSamplePicture {

Pixel pixel(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height) {
  const auto ramp = [](std::int64_t at, std::int64_t extent) {
    // A side of one pixel would divide by zero. Otherwise the last pixel reaches 255, and position
    // 50 of 101 gives 127.
    return extent < 2 ? std::uint8_t{0} : static_cast<std::uint8_t>(at * 255 / (extent - 1));
  };
  const bool oddSquare = ((x / 16) % 2) != ((y / 16) % 2);
  return {ramp(x, width), ramp(y, height), static_cast<std::uint8_t>(oddSquare ? 64 : 208)};
}

std::shared_ptr<const QImage> image(std::int64_t width, std::int64_t height, const std::optional<QColorSpace>& space) {
  constexpr std::int64_t largestSide = std::numeric_limits<int>::max();
  // QImage takes int sides, so larger ones are turned away before the casts below.
  if (width <= 0 || height <= 0 || width > largestSide || height > largestSide) return nullptr;
  const QColorSpace chosen = space.value_or(QColorSpace(QColorSpace::SRgb));
  if (!chosen.isValid()) return nullptr;
  auto picture = std::make_shared<QImage>(int(width), int(height), QImage::Format_RGB32);
  if (picture->isNull()) return nullptr;
  for (int y = 0; y < picture->height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(picture->scanLine(y));
    for (int x = 0; x < picture->width(); ++x) {
      const Pixel each = pixel(x, y, width, height);
      row[x] = qRgb(each.red, each.green, each.blue);
    }
  }
  // Labels the pixels without converting them, so their numbers are the same in every space.
  picture->setColorSpace(chosen);
  return picture;
}

}  // namespace quorvel::MarkupSamplePicture

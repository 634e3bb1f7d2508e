#pragma once
// A generated picture of any size, so that previews and tests need no picture files: a horizontal red
// ramp, a vertical green ramp and a 16-pixel checkerboard in blue.
#include <QColorSpace>

#include <cstdint>
#include <memory>
#include <optional>

class QImage;

namespace quorvel::MarkupSamplePicture {

struct Pixel {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const Pixel&) const = default;
};

Pixel pixel(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height);

// Opaque RGB pixels in `space` (sRGB when none); null when a side is not positive or the space is not
// usable.
std::shared_ptr<const QImage> image(std::int64_t width, std::int64_t height,
                                    const std::optional<QColorSpace>& space = std::nullopt);

}  // namespace quorvel::MarkupSamplePicture

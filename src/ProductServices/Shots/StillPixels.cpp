/*
 * Copies a square of pixels around a mapped point out of a BGRA still into packed colours.
 */
#include "ProductServices/Shots/StillPixels.h"

namespace quorvel::StillPixels {

MagnifiedPixels around(const PixelImage& still, PixelSize nominal, std::int64_t pixelX, std::int64_t pixelY) {
  constexpr std::int64_t across = Magnifier::pixelsAcross;
  // Multiplied before dividing, as integer division would lose the position: pixel 101 of a
  // nominal 200 on a still 400 wide gives 101 * 400 / 200 = 202.
  const std::int64_t x = nominal.width > 0 ? pixelX * still.width / nominal.width : pixelX;
  const std::int64_t y = nominal.height > 0 ? pixelY * still.height / nominal.height : pixelY;
  const std::int64_t left = x - across / 2;
  const std::int64_t top = y - across / 2;
  // Every entry starts absent, so skipped positions and an invalid still need no filling.
  std::vector<std::optional<PixelColour>> colours(static_cast<std::size_t>(across * across));
  if (!still.isValid()) return MagnifiedPixels(across, std::move(colours));
  const auto bytes = still.bgra.bytes();
  for (std::int64_t row = 0; row < across; ++row) {
    const std::int64_t stillY = top + row;
    if (stillY < 0 || stillY >= still.height) continue;
    for (std::int64_t column = 0; column < across; ++column) {
      const std::int64_t stillX = left + column;
      if (stillX < 0 || stillX >= still.width) continue;
      // Rows are stepped by bytesPerRow, which may exceed width * 4.
      const std::uint8_t* pixel = bytes.data() + stillY * still.bytesPerRow + stillX * 4;
      // Bytes 10, 20, 30 (hex, in B, G, R order) become 0x302010; the fourth is ignored.
      colours[static_cast<std::size_t>(row * across + column)] =
          (PixelColour{pixel[2]} << 16) | (PixelColour{pixel[1]} << 8) | PixelColour{pixel[0]};
    }
  }
  return MagnifiedPixels(across, std::move(colours));
}

}  // namespace quorvel::StillPixels

/*
 * Reads the orientation from a JPEG's EXIF block and, as a separate step, rebuilds the pixels in
 * the order they are shown. The turning walks the shown picture and looks up where each pixel is
 * stored, so every output pixel is written exactly once.
 */
#include "PictureFiles/PictureOrientation.h"

#include <cstring>
#include <optional>
#include <utility>
#include <vector>
#include <string_view>

#include "PictureFiles/JpegSegments.h"
#include "PictureFiles/PictureDecoders.h"
#include "PictureFiles/TiffDirectory.h"

namespace quorvel::PictureOrientation {

int exifOrientation(std::span<const std::uint8_t> bytes) {
  constexpr int upright = 1;
  if (PictureDecoders::formatOf(bytes) != PictureDecoders::Format::jpeg) return upright;
  const auto exif = JpegSegments::find(bytes, 0xE1, std::string_view("Exif\0\0", 6));
  const std::optional<TiffDirectory> directory = exif ? TiffDirectory::first(*exif) : std::nullopt;
  const std::optional<std::uint32_t> value = directory ? directory->shortValue(0x0112) : std::nullopt;
  // An unusable value counts as upright, so callers get 1 to 8 whatever the file holds.
  if (!value || *value < 1 || *value > 8) return upright;
  return static_cast<int>(*value);
}

PixelImage upright(const PixelImage& stored, int orientation) {
  const std::int64_t width = stored.width;
  const std::int64_t height = stored.height;
  // Orientations 5 to 8 swap the axes, so the shown width is the stored height.
  const bool across = orientation >= 5 && orientation <= 8;
  const std::int64_t shownWidth = across ? height : width;
  const std::int64_t shownHeight = across ? width : height;
  // Where the pixel shown at (x, y) is stored.
  const auto storedAt = [&](std::int64_t x, std::int64_t y) -> std::pair<std::int64_t, std::int64_t> {
    switch (orientation) {
      case 2:
        return {width - 1 - x, y};
      case 3:
        return {width - 1 - x, height - 1 - y};
      case 4:
        return {x, height - 1 - y};
      case 5:
        return {y, x};
      case 6:
        // For a picture stored 4 wide and 3 high, the shown top left (0, 0) comes from (0, 2), the
        // stored bottom left.
        return {y, height - 1 - x};
      case 7:
        return {width - 1 - y, height - 1 - x};
      case 8:
        return {width - 1 - y, x};
      default:
        return {x, y};
    }
  };
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(4 * shownWidth * shownHeight));
  const std::uint8_t* const from = stored.bgra.bytes().data();
  for (std::int64_t y = 0; y < shownHeight; ++y) {
    std::uint8_t* row = pixels.data() + 4 * shownWidth * y;
    for (std::int64_t x = 0; x < shownWidth; ++x) {
      const auto [storedX, storedY] = storedAt(x, y);
      // Stored rows may be longer than their pixels, hence bytesPerRow on the reading side; the
      // rows written are packed.
      std::memcpy(row + 4 * x, from + stored.bytesPerRow * storedY + 4 * storedX, 4);
    }
  }
  return PixelImage{shownWidth, shownHeight, 4 * shownWidth, PixelBytes(std::move(pixels))};
}

}  // namespace quorvel::PictureOrientation

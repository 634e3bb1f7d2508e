#include "PictureFiles/PictureOrientation.h"

#include <optional>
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
  if (!value || *value < 1 || *value > 8) return upright;
  return static_cast<int>(*value);
}

}  // namespace quorvel::PictureOrientation

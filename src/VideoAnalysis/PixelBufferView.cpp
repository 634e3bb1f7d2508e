/*
 * Names pixel formats for messages and checks whether the rows of a plane fit into its memory.
 */
#include "VideoAnalysis/PixelBufferView.h"

#include <limits>

namespace quorvel {

std::string PixelFormat::text(std::uint32_t format) {
  std::string code;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const auto character = static_cast<unsigned char>(format >> shift);
    // A single unprintable byte turns the whole code into its decimal value, so no half-readable
    // text is returned.
    if (character < 32 || character > 126) return std::to_string(format);
    code += static_cast<char>(character);
  }
  return code;
}

bool PixelPlane::holds(std::int64_t bytesPerSample) const {
  return data != nullptr && rowsFit(width, height, bytesPerRow, size, bytesPerSample);
}

bool PixelPlane::rowsFit(std::int64_t width, std::int64_t height, std::int64_t bytesPerRow, std::int64_t size,
                         std::int64_t bytesPerSample) {
  if (width < 1 || height < 1 || bytesPerSample < 1 || size < 1) return false;
  // Dividing first keeps the multiplication below from overflowing.
  if (width > std::numeric_limits<std::int64_t>::max() / bytesPerSample) return false;
  const std::int64_t rowBytes = width * bytesPerSample;
  if (bytesPerRow < rowBytes || rowBytes > size) return false;
  // The last row needs only its samples, not the full stride. Three rows of 16 bytes at a stride
  // of 20 need 56 bytes: (56 - 16) / 20 is 2 and passes, while 55 bytes give 1 and fail. The
  // stride is at least one byte here, so the division is defined.
  return height - 1 <= (size - rowBytes) / bytesPerRow;
}

}  // namespace quorvel

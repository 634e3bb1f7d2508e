/*
 * Builds frames in memory as BGRA pixels and hands them to writeFrameMovie, so that a test can
 * tell a frame's number from its grey.
 */
#include "Players/CountingMovie.h"

#include <cstdint>
#include <vector>

#include "UnderstandingLive/FrameMovie.h"

namespace quorvel::testing {

void writeCountingMovie(const std::filesystem::path& path, int count, double step) {
  std::vector<MovieFrame> frames;
  for (int index = 0; index < count; ++index) {
    PixelImage image;
    image.width = 64;
    image.height = 48;
    image.bytesPerRow = 64 * 4;
    // Blue, green and red get the same value, a pure grey. The byte wraps at index 32, where 256
    // becomes 0, so longer movies repeat their greys.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(64 * 48 * 4), static_cast<std::uint8_t>(index * 8));
    for (std::size_t alpha = 3; alpha < bytes.size(); alpha += 4) bytes[alpha] = 0xFF;
    image.bgra = PixelBytes(std::move(bytes));
    frames.push_back({index * step, std::move(image)});
  }
  writeFrameMovie(path, frames);
}

}  // namespace quorvel::testing

#include "Understanding/Pictures/FrameSignature.h"

#include "Understanding/Pictures/Brightness.h"

#include <algorithm>
#include <cmath>

namespace quorvel {
namespace {

// Rounded up; written so that a huge block size cannot overflow.
std::int64_t blocksAcross(std::int64_t pixels, std::int64_t block) {
  return pixels / block + (pixels % block != 0 ? 1 : 0);
}

}  // namespace

std::optional<FrameSignature> FrameSignature::make(const PixelImage& image, std::int64_t blockSize) {
  if (!image.isValid()) return std::nullopt;
  const std::int64_t block = std::max<std::int64_t>(blockSize, 1);
  FrameSignature signature;
  signature.columns = blocksAcross(image.width, block);
  signature.rows = blocksAcross(image.height, block);
  const auto blocks = static_cast<std::size_t>(signature.columns * signature.rows);
  signature.sums.assign(blocks, 0);
  signature.counts.assign(blocks, 0);

  const std::uint8_t* bytes = image.bgra.bytes().data();
  for (std::int64_t y = 0; y < image.height; ++y) {
    const std::uint8_t* row = bytes + y * image.bytesPerRow;
    const std::int64_t rowStart = (y / block) * signature.columns;
    for (std::int64_t column = 0; column < signature.columns; ++column) {
      const std::int64_t first = column * block;
      const std::int64_t last = first + std::min(block, image.width - first);
      std::uint64_t sum = 0;
      for (std::int64_t x = first; x < last; ++x) sum += brightness(row + 4 * x);
      const auto index = static_cast<std::size_t>(rowStart + column);
      signature.sums[index] += static_cast<std::uint32_t>(sum);
      signature.counts[index] += static_cast<std::uint32_t>(last - first);
    }
  }
  return signature;
}

double FrameSignature::largestBlockChange(const FrameSignature& other) const {
  if (columns != other.columns || rows != other.rows || counts != other.counts) return 255.0;
  double largest = 0.0;
  // A signature put together by hand may hold fewer sums than counts; those blocks are skipped.
  for (std::size_t i = 0; i < counts.size(); ++i) {
    if (counts[i] == 0 || i >= sums.size() || i >= other.sums.size()) continue;
    const double change =
        std::abs(static_cast<double>(sums[i]) - static_cast<double>(other.sums[i])) / static_cast<double>(counts[i]);
    largest = std::max(largest, change);
  }
  return largest;
}

}  // namespace quorvel

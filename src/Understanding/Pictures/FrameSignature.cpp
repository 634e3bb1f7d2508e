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

// Rows whose brightness a 16-bit column sum holds without wrapping: 257 × 255 = 65535.
constexpr std::int64_t signatureRowsPerColumnSum = 257;

// One pass along the row without a branch or a division per pixel, which the compiler vectorises.
void addRowBrightness(const std::uint8_t* row, std::int64_t width, std::uint16_t* columnSums) {
  for (std::int64_t x = 0; x < width; ++x) {
    columnSums[x] = static_cast<std::uint16_t>(columnSums[x] + brightness(row + 4 * x));
  }
}

// Adds the column sums to the blocks of one block row, whose first sum is `blockSums`, and clears them.
void addColumnSumsToBlocks(std::vector<std::uint16_t>& columnSums, std::int64_t block, std::int64_t columns,
                           std::uint32_t* blockSums) {
  const auto width = static_cast<std::int64_t>(columnSums.size());
  for (std::int64_t column = 0; column < columns; ++column) {
    const std::int64_t first = column * block;
    const std::int64_t last = first + std::min(block, width - first);
    std::uint32_t sum = 0;
    for (std::int64_t x = first; x < last; ++x) sum += columnSums[static_cast<std::size_t>(x)];
    blockSums[column] += sum;
  }
  std::ranges::fill(columnSums, 0);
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
  for (std::int64_t row = 0; row < signature.rows; ++row) {
    const std::int64_t rowHeight = std::min(block, image.height - row * block);
    for (std::int64_t column = 0; column < signature.columns; ++column) {
      const std::int64_t columnWidth = std::min(block, image.width - column * block);
      signature.counts[static_cast<std::size_t>(row * signature.columns + column)] =
          static_cast<std::uint32_t>(rowHeight * columnWidth);
    }
  }

  // Rows are summed column by column first, and the columns into their blocks once per block row
  // (or before a column sum could wrap).
  const std::uint8_t* bytes = image.bgra.bytes().data();
  std::vector<std::uint16_t> columnSums(static_cast<std::size_t>(image.width), 0);
  std::int64_t summedRows = 0;
  for (std::int64_t y = 0; y < image.height; ++y) {
    addRowBrightness(bytes + y * image.bytesPerRow, image.width, columnSums.data());
    ++summedRows;
    if ((y + 1) % block == 0 || y + 1 == image.height || summedRows == signatureRowsPerColumnSum) {
      addColumnSumsToBlocks(columnSums, block, signature.columns,
                            signature.sums.data() + (y / block) * signature.columns);
      summedRows = 0;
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

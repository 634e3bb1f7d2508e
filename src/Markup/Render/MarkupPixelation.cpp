/*
 * Turns a rectangle of a picture into a mosaic, working on a copy so that the picture itself stays
 * as it is. The copy is handled one row of blocks at a time: a row is summed completely before its
 * pixels are overwritten, and one buffer of sums serves each row in turn.
 */
#include "Markup/Render/MarkupPixelation.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace quorvel::MarkupPixelation {
namespace {

constexpr std::int64_t smallestPixelationBlock = 2;
constexpr std::int64_t largestPixelationBlock = 4096;

// One row of blocks, `top` to `bottom`: sums per block first, then every pixel set to its block's mean.
void pixelateBlockRow(QImage& pixels, int top, int bottom, int block, std::vector<std::uint64_t>& sums) {
  const int width = pixels.width();
  // The buffer still holds the sums of the row of blocks above.
  std::fill(sums.begin(), sums.end(), 0);
  for (int y = top; y < bottom; ++y) {
    const uchar* row = pixels.constScanLine(y);
    for (int left = 0, column = 0; left < width; left += block, ++column) {
      std::uint64_t* sum = &sums[std::size_t(column) * 4];
      const int right = std::min(left + block, width);
      for (int x = left; x < right; ++x) {
        const uchar* pixel = row + std::size_t(x) * 4;
        sum[0] += pixel[0];
        sum[1] += pixel[1];
        sum[2] += pixel[2];
        sum[3] += pixel[3];
      }
    }
  }
  for (int left = 0, column = 0; left < width; left += block, ++column) {
    const int right = std::min(left + block, width);
    // Counts the pixels really in the block, as edge blocks are cut short: the last block of a
    // width of 10 in blocks of 4 is 2 wide.
    const auto count = std::uint64_t(right - left) * std::uint64_t(bottom - top);
    const std::uint64_t* sum = &sums[std::size_t(column) * 4];
    std::array<uchar, 4> mean{};
    // Adding half the count rounds halves up: bytes 10 and 11 give (21 + 1) / 2 = 11.
    for (std::size_t byte = 0; byte < mean.size(); ++byte) mean[byte] = uchar((sum[byte] + count / 2) / count);
    for (int y = top; y < bottom; ++y) {
      uchar* row = pixels.scanLine(y);
      for (int x = left; x < right; ++x) std::memcpy(row + std::size_t(x) * 4, mean.data(), mean.size());
    }
  }
}

}  // namespace

QImage pixelated(const QImage& picture, const MarkupPixelRect& area, std::int64_t block) {
  if (area.width <= 0 || area.height <= 0 || area.x < 0 || area.y < 0 || area.x + area.width > picture.width() ||
      area.y + area.height > picture.height()) {
    return {};
  }
  // This format has the four bytes per pixel that the row code steps by, and premultiplied colours
  // keep transparent pixels from tinting the mean.
  QImage pixels = picture.copy(int(area.x), int(area.y), int(area.width), int(area.height))
                      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (pixels.isNull()) return {};
  const int side = int(std::clamp(block, smallestPixelationBlock, largestPixelationBlock));
  // Rounded up so that a narrower last block has its own four sums: width 10 in blocks of 4 gives
  // 13 / 4 = 3 blocks.
  std::vector<std::uint64_t> sums(std::size_t((pixels.width() + side - 1) / side) * 4);
  for (int top = 0; top < pixels.height(); top += side) {
    pixelateBlockRow(pixels, top, std::min(top + side, pixels.height()), side, sums);
  }
  return pixels;
}

}  // namespace quorvel::MarkupPixelation

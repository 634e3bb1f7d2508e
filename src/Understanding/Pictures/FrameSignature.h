#pragma once
// A small summary of one picture for telling whether it changed: the picture is cut into square
// blocks, and each block keeps the sum of its pixels' brightness and its number of pixels.
#include <cstdint>
#include <optional>
#include <vector>

#include "Understanding/Pictures/PixelImage.h"

namespace quorvel {

struct FrameSignature {
  // The block size every caller passes.
  static constexpr std::int64_t blockSize = 16;
  // The largest block change at which a series picture counts as unchanged.
  static constexpr double unchangedThreshold = 4.0;

  // Blocks across and down; the last column and row may be narrower or shorter.
  std::int64_t columns = 0;
  std::int64_t rows = 0;
  // Per block, row by row from the top-left block: the brightness sum and the pixel count. Both
  // wrap modulo 2^32, which no block of 16 × 16 pixels comes near.
  std::vector<std::uint32_t> sums;
  std::vector<std::uint32_t> counts;

  // Nothing for a picture that is not valid. A block size below 1 acts as 1. Reads only the first
  // three bytes of each pixel (brightness = (29 B + 150 G + 77 R) >> 8), never the row padding.
  static std::optional<FrameSignature> make(const PixelImage& image, std::int64_t blockSize);

  // The largest change of a block's mean brightness, in levels of 0...255; 255 when the grids or
  // the block sizes differ, 0 when there are no blocks.
  double largestBlockChange(const FrameSignature& other) const;

  // A change exactly at the threshold is still the same picture.
  bool isSamePicture(const FrameSignature& other, double threshold) const {
    return largestBlockChange(other) <= threshold;
  }

  bool operator==(const FrameSignature&) const = default;
};

}  // namespace quorvel

#pragma once
// Where the corner mark sits in a picture of a given size and how large it is. Every coordinate of the
// box is even, so that in 4:2:0 pictures it starts and ends on whole chroma samples.
#include <cstdint>

#include "Understanding/Pictures/PixelRect.h"

namespace quorvel {

struct ClipMarkLayout {
  // The width of a box with text, in mark heights.
  static constexpr std::int64_t widthInHeights = 10;
  // Below this shorter side the mark is always the glyph alone.
  static constexpr std::int64_t minimumTextSide = 360;

  // Never negative.
  std::int64_t width = 0;
  std::int64_t height = 0;
  // The mark's height: of the box, the pill and the glyph square; even.
  std::int64_t h = 0;
  // From the picture's right and bottom edges; even.
  std::int64_t margin = 0;
  // In the bottom-right corner.
  PixelRect box;
  bool glyphOnly = true;

  ClipMarkLayout() = default;
  // Negative sizes count as 0; a picture too small for any mark gets an empty box.
  ClipMarkLayout(std::int64_t pictureWidth, std::int64_t pictureHeight);

  bool operator==(const ClipMarkLayout&) const = default;
};

}  // namespace quorvel

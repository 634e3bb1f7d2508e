/*
 * Grows or shrinks a pixel rectangle within a picture's bounds, and hashes one from its four
 * fields.
 */
#include "Understanding/Pictures/PixelRect.h"

#include <algorithm>

#include "QuorvelCore/HashCombine.h"

// With x 10, width 20 and margin 15 in a picture 40 wide, left is 0 and right is min(40, 45), so
// the width becomes 40.
quorvel::PixelRect quorvel::PixelRect::padded(std::int64_t margin, std::int64_t pictureWidth,
                                              std::int64_t pictureHeight) const {
  const std::int64_t left = std::max<std::int64_t>(x - margin, 0);
  const std::int64_t top = std::max<std::int64_t>(y - margin, 0);
  const std::int64_t right = std::min(std::max<std::int64_t>(pictureWidth, 0), x + width + margin);
  const std::int64_t bottom = std::min(std::max<std::int64_t>(pictureHeight, 0), y + height + margin);
  // A rectangle past the right edge has right below left; its size becomes 0, but its position
  // stays outside.
  return {left, top, std::max<std::int64_t>(right - left, 0), std::max<std::int64_t>(bottom - top, 0)};
}

std::size_t std::hash<quorvel::PixelRect>::operator()(const quorvel::PixelRect& rect) const noexcept {
  std::size_t seed = 0;
  for (const std::int64_t field : {rect.x, rect.y, rect.width, rect.height}) {
    quorvel::hashCombine(seed, std::hash<std::int64_t>{}(field));
  }
  return seed;
}

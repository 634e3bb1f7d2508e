#include "Understanding/Pictures/PixelRect.h"

#include "QuorvelCore/HashCombine.h"

std::size_t std::hash<quorvel::PixelRect>::operator()(const quorvel::PixelRect& rect) const noexcept {
  std::size_t seed = 0;
  for (const std::int64_t field : {rect.x, rect.y, rect.width, rect.height}) {
    quorvel::hashCombine(seed, std::hash<std::int64_t>{}(field));
  }
  return seed;
}

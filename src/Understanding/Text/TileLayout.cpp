/*
 * Chooses a picture's layout by its size and hashes a layout from the same two counts that
 * equality compares.
 */
#include "Understanding/Text/TileLayout.h"

#include <algorithm>

#include "QuorvelCore/HashCombine.h"

namespace quorvel {

TileLayout TileLayout::fitting(std::int64_t width, std::int64_t height, TileLayout large) {
  if (std::max(width, height) <= largestWholeSide) return whole;
  if (width >= height) return large;
  // A 2000 × 3000 picture turns 2 columns × 1 row into 1 × 2.
  return TileLayout(large.rows(), large.columns());
}

}  // namespace quorvel

std::size_t std::hash<quorvel::TileLayout>::operator()(const quorvel::TileLayout& layout) const noexcept {
  std::size_t seed = 0;
  quorvel::hashCombine(seed, std::hash<std::int64_t>{}(layout.columns()));
  quorvel::hashCombine(seed, std::hash<std::int64_t>{}(layout.rows()));
  return seed;
}

/*
 * Hashes a tile from both its rectangles, the same two its equality compares, so equal tiles hash
 * alike.
 */
#include "Understanding/Text/TextTile.h"

#include "QuorvelCore/HashCombine.h"

std::size_t std::hash<quorvel::TextTile>::operator()(const quorvel::TextTile& tile) const noexcept {
  std::size_t seed = 0;
  quorvel::hashCombine(seed, std::hash<quorvel::PixelRect>{}(tile.rect));
  quorvel::hashCombine(seed, std::hash<quorvel::PixelRect>{}(tile.cell));
  return seed;
}

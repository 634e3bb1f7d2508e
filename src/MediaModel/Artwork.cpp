/*
 * Hashes an Artwork over the same four fields its equality compares, so equal pictures hash alike;
 * the bytes are viewed in place, not copied.
 */
#include "MediaModel/Artwork.h"

#include <string_view>

#include "QuorvelCore/HashCombine.h"

std::size_t std::hash<quorvel::Artwork>::operator()(const quorvel::Artwork& artwork) const noexcept {
  const std::string_view bytes(reinterpret_cast<const char*>(artwork.data.data()), artwork.data.size());
  std::size_t seed = std::hash<std::string_view>{}(bytes);
  quorvel::hashCombine(seed, std::hash<std::string>{}(artwork.mimeType));
  quorvel::hashCombine(seed, artwork.width);
  quorvel::hashCombine(seed, artwork.height);
  return seed;
}

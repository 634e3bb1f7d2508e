#include "LibraryIndex/Search/SearchSource.h"

namespace quorvel {

std::optional<SearchSource> searchSource(long long rawValue) {
  if (rawValue < 0 || rawValue > 3) return std::nullopt;
  return static_cast<SearchSource>(rawValue);
}

}  // namespace quorvel

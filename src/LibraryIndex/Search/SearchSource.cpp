/*
 * Range-checks a stored number before narrowing it, since 4294967296 could otherwise become 0 and
 * read as `shotText`.
 */
#include "LibraryIndex/Search/SearchSource.h"

#include <limits>

namespace quorvel {

std::optional<SearchSource> searchSource(long long rawValue) {
  if (rawValue < std::numeric_limits<int>::min() || rawValue > std::numeric_limits<int>::max()) return std::nullopt;
  return searchSourceRawValues.value(static_cast<int>(rawValue));
}

}  // namespace quorvel

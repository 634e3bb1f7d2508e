#include "ProductUI/Models/Search/LibrarySearchResults.h"

#include <cmath>
#include <set>

#include "ProductUI/Models/Texts/WholeNumber.h"

namespace quorvel::LibrarySearchResults {

std::int64_t screenshotsFound(const LibrarySearchRow& row) {
  std::set<std::int64_t> hundredths;
  for (const auto& match : row.hit.matches) {
    if (!match.second || !std::isfinite(*match.second)) continue;
    hundredths.insert(*WholeNumber::of(*match.second * 100, WholeNumber::Rounding::halfAwayFromZero));
  }
  return static_cast<std::int64_t>(hundredths.size());
}

}  // namespace quorvel::LibrarySearchResults

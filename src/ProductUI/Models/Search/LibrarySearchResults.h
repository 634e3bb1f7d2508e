#pragma once
// Pure functions that shape search hits into result rows.
#include <cstdint>

#include "ProductUI/Models/Search/LibrarySearchRow.h"

namespace quorvel::LibrarySearchResults {

// The distinct pictures, to the hundredth of a second, in which a row's hit found its words: match
// times rounded half away from zero after × 100, matches without a finite time left out.
std::int64_t screenshotsFound(const LibrarySearchRow& row);

}  // namespace quorvel::LibrarySearchResults

#pragma once
// Pure functions that shape search hits into result rows.
#include <cstdint>
#include <vector>

#include "LibraryIndex/Search/SearchHit.h"
#include "ProductUI/Models/Search/LibrarySearchGroup.h"
#include "ProductUI/Models/Search/LibrarySearchLabel.h"
#include "ProductUI/Models/Search/LibrarySearchRow.h"

namespace quorvel::LibrarySearchResults {

inline constexpr std::size_t placesPerRecording = 6;
inline constexpr std::size_t wordsPerRow = 6;
// Spoken words at most this many seconds apart belong to one phrase.
inline constexpr double phraseGap = 1.0;

// One group per found item, in the order the searcher first named each item; an item's hits of all
// sources make its group.
std::vector<LibrarySearchGroup> groups(const std::vector<SearchHit>& hits);

// The kinds of text the rows show: transcript first, then read text.
std::vector<LibrarySearchLabel> labels(const std::vector<LibrarySearchGroup>& groups);

// The distinct pictures, to the hundredth of a second, in which a row's hit found its words: match
// times rounded half away from zero after × 100, matches without a finite time left out.
std::int64_t screenshotsFound(const LibrarySearchRow& row);

}  // namespace quorvel::LibrarySearchResults

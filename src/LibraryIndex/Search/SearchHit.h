#pragma once
// One found text of one item, with the places where the typed words occur in it.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "LibraryIndex/Items/LibraryItem.h"
#include "LibraryIndex/Search/SearchMatch.h"
#include "LibraryIndex/Search/SearchSource.h"

namespace quorvel {

struct SearchHit {
  static constexpr std::size_t maximumMatches = 64;

  LibraryItem item;
  SearchSource source = SearchSource::shotText;
  // In text order, at most `maximumMatches`.
  std::vector<SearchMatch> matches;

  // The item's identifier, "-" and the source's raw value: hits of one series item from two reading
  // parts share it.
  std::string id() const;
  // Where the first match begins, when it has a time.
  std::optional<double> second() const;

  bool operator==(const SearchHit&) const = default;
};

}  // namespace quorvel

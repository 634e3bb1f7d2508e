#pragma once
// One row of the search results: where in an item the words were found.
#include <optional>
#include <string>
#include <vector>

#include "LibraryIndex/Items/LibraryItem.h"
#include "LibraryIndex/Search/SearchHit.h"
#include "LibraryIndex/Search/SearchSource.h"

namespace quorvel {

struct LibrarySearchRow {
  std::string id;
  LibraryItem item;
  SearchSource source = SearchSource::shotText;
  // Where in a recording or series the place begins.
  std::optional<double> second;
  // Up to six of the found words.
  std::vector<std::string> words;
  SearchHit hit;

  bool operator==(const LibrarySearchRow&) const = default;
};

}  // namespace quorvel

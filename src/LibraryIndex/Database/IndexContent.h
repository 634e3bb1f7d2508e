#pragma once
// One recognised text of an item as it goes into the full-text table: its pieces (words or lines)
// joined into one text, and the place of each piece (see IndexUnits).
#include <string>
#include <vector>

#include "LibraryIndex/Sidecars/LibrarySidecar.h"
#include "LibraryIndex/Search/SearchSource.h"

namespace quorvel {

struct IndexContent {
  SearchSource source = SearchSource::shotText;
  // Pieces joined by a space, or by a line feed after a piece that ends a line; control characters
  // inside a piece are stored as spaces, and blank pieces are left out.
  std::string text;
  std::string units;

  // The sidecar's texts in the order screenshot text, transcript, screen text, then one per series part
  // in the order of its parts; a text without any non-blank piece is left out.
  static std::vector<IndexContent> contents(const LibrarySidecar& sidecar);

  bool operator==(const IndexContent&) const = default;
};

}  // namespace quorvel

#pragma once
// One found item in the search results, with the rows that say where its words were found.
#include <cstdint>
#include <vector>

#include "LibraryIndex/Items/LibraryItem.h"
#include "ProductUI/Models/Search/LibrarySearchRow.h"

namespace quorvel {

struct LibrarySearchGroup {
  LibraryItem item;
  // May be empty: an item found without any match to show still has its group.
  std::vector<LibrarySearchRow> rows;
  // Further places of a recording beyond the rows shown.
  std::int64_t more = 0;

  const Uuid& id() const { return item.id; }

  bool operator==(const LibrarySearchGroup&) const = default;
};

}  // namespace quorvel

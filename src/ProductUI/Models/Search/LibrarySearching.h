#pragma once
// How the library's search models ask the library for the hits of some words.
#include <cstdint>
#include <string>
#include <vector>

#include "LibraryIndex/Items/LibraryFilter.h"
#include "LibraryIndex/LibraryIndexError.h"
#include "LibraryIndex/Search/SearchHit.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Expected.h"

namespace quorvel {

class LibrarySearching {
 public:
  virtual ~LibrarySearching() = default;

  // At most `limit` hits for the trimmed words, of the kinds the filter shows, in the order the
  // searcher ranks them. Called on the main executor; the work may run elsewhere.
  virtual Task<Expected<std::vector<SearchHit>, LibraryIndexError>> search(std::string words, LibraryFilter filter,
                                                                           std::int64_t limit) = 0;
};

}  // namespace quorvel

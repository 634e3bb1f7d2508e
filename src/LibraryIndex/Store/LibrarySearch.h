#pragma once
// The library's search as the store offers it: typed text in, located hits out, newest first.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "LibraryIndex/Database/LibraryDatabase.h"
#include "LibraryIndex/Items/LibraryFilter.h"
#include "LibraryIndex/Items/LibraryFolders.h"
#include "LibraryIndex/LibraryIndexError.h"
#include "LibraryIndex/Search/SearchHit.h"
#include "QuorvelCore/Expected.h"

namespace quorvel::LibrarySearch {

// Text without any term gives no hits at once, without asking the index (even one not open yet);
// otherwise `notOpen` while there is no database, and a database failure as `indexUnavailable`.
// The search runs inside one read, so it sees one state of the index.
Expected<std::vector<SearchHit>, LibraryIndexError> search(const std::optional<LibraryDatabase>& database,
                                                           std::string_view typed, LibraryFilter filter,
                                                           std::int64_t limit, const LibraryFolders& folders);

}  // namespace quorvel::LibrarySearch

/*
 * Turns typed text into an index expression and runs it, with the separate terms, inside a single
 * database read. Text that yields no expression ends early, and a failed read is converted to the
 * library's own error type.
 */
#include "LibraryIndex/Store/LibrarySearch.h"

#include "LibraryIndex/Search/SearchQuery.h"

namespace quorvel::LibrarySearch {

Expected<std::vector<SearchHit>, LibraryIndexError> search(const std::optional<LibraryDatabase>& database,
                                                           std::string_view typed, LibraryFilter filter,
                                                           std::int64_t limit, const LibraryFolders& folders) {
  // This comes before the database check; swapped, blank text would fail with `notOpen` while the
  // index is still closed.
  const auto expression = SearchQuery::indexQuery(typed);
  if (!expression) return std::vector<SearchHit>();
  if (!database) return unexpected(LibraryIndexError::notOpen());
  const std::vector<SearchQuery::Term> terms = SearchQuery::terms(typed);
  // The lambda borrows the locals and parameters by reference, which relies on the read having
  // finished with it when it returns.
  auto hits = database->queue->read([&](IndexSession& session) {
    return LibraryDatabase::search(session, *expression, filter, limit, terms, folders);
  });
  if (!hits) return unexpected(LibraryIndexError::from(hits.error()));
  return std::move(*hits);
}

}  // namespace quorvel::LibrarySearch

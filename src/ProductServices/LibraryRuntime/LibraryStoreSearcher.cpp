/*
 * Passes a search on to the library's store once the runtime has been started.
 */
#include "ProductServices/LibraryRuntime/LibraryStoreSearcher.h"

#include "LibraryIndex/Store/LibraryStore.h"

namespace quorvel {

Task<Expected<std::vector<SearchHit>, LibraryIndexError>> LibraryStoreSearcher::search(std::string words,
                                                                                       LibraryFilter filter,
                                                                                       std::int64_t limit) {
  co_await runtime_->start();
  // Read only after start() has been awaited; the local keeps the parts in this coroutine's frame
  // until the search has finished.
  const LibraryRuntime::Parts parts = runtime_->parts();
  co_return co_await parts.store->search(std::move(words), filter, limit);
}

}  // namespace quorvel

#include "ProductServices/LibraryRuntime/LibraryStoreBrowser.h"

#include "LibraryIndex/Indexer/LibraryIndexer.h"
#include "LibraryIndex/Store/LibraryStore.h"

namespace quorvel {

Task<Expected<std::vector<LibraryItem>, LibraryIndexError>> LibraryStoreBrowser::items(std::int64_t limit) {
  // What the index holds is listed as soon as it is open; what the comparison with the folders finds
  // arrives as changes, so a large library is on screen while its folders are still walked.
  co_await runtime_->opened();
  const LibraryRuntime::Parts parts = runtime_->parts();
  Expected<std::vector<LibraryItem>, LibraryIndexError> listed =
      co_await parts.store->items(LibraryFilter::all, limit, 0);
  if (listed || listed.error() != LibraryIndexError::notOpen()) co_return listed;
  const Expected<void, LibraryIndexError> opened = co_await parts.indexer->openAgain();
  if (!opened) co_return unexpected(opened.error());
  co_return co_await parts.store->items(LibraryFilter::all, limit, 0);
}

Task<std::optional<LibraryItem>> LibraryStoreBrowser::item(Uuid id) {
  const LibraryRuntime::Parts parts = runtime_->parts();
  const Expected<std::optional<LibraryItem>, LibraryIndexError> found = co_await parts.store->item(id);
  co_return found ? *found : std::nullopt;
}

Task<AsyncStream<LibraryChanges>> LibraryStoreBrowser::changes() {
  const LibraryRuntime::Parts parts = runtime_->parts();
  co_return co_await parts.store->changes();
}

Task<void> LibraryStoreBrowser::lookAgain() {
  const LibraryRuntime::Parts parts = runtime_->parts();
  co_await parts.indexer->refresh();
}

}  // namespace quorvel

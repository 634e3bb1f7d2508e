#pragma once
// Tells the indexer that something may have changed under the library folders, so that it compares
// them with the index again instead of polling.
//
// What every watcher owes its consumer:
// - Each call gives a new, independent stream; an element carries no data, the consumer never learns
//   which path changed.
// - A stream keeps at most the newest undelivered element: batches that arrive while the consumer is
//   still busy with the previous element reach it as one.
// - The consumer ends its interest by cancelling the task that reads the stream (or dropping the
//   stream); the watcher then forgets the stream. A watcher never finishes a stream on its own while
//   it lives.
// - A watcher on file-system events yields once per batch in which at least one path concerns the
//   library (FolderEventFilter), leaving out changes to extended attributes only (such as item tags);
//   it also yields when events were lost or a watched folder itself changed.
#include <filesystem>
#include <variant>
#include <vector>

#include "QuorvelCore/Concurrency/AsyncStream.h"

namespace quorvel {

using FolderChanges = AsyncStream<std::monostate>;

class FolderWatching {
 public:
  virtual ~FolderWatching() = default;

  virtual FolderChanges changes(std::vector<std::filesystem::path> folders) = 0;
};

}  // namespace quorvel

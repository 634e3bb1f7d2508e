#pragma once
// The library as the library window sees it: its items in list order, one item by identifier, a stream
// of its changes, and a fresh look at its folders.
#include <cstdint>
#include <optional>
#include <vector>

#include "LibraryIndex/Items/LibraryChanges.h"
#include "LibraryIndex/Items/LibraryItem.h"
#include "LibraryIndex/LibraryIndexError.h"
#include "QuorvelCore/Concurrency/AsyncStream.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Expected.h"

namespace quorvel {

class LibraryBrowsing {
 public:
  virtual ~LibraryBrowsing() = default;

  // At most `limit` items, newest first (equal dates by the identifier's text, ascending). Exactly
  // `limit` items means that more may exist.
  virtual Task<Expected<std::vector<LibraryItem>, LibraryIndexError>> items(std::int64_t limit) = 0;
  // The item's current version; none once the library no longer holds it.
  virtual Task<std::optional<LibraryItem>> item(Uuid id) = 0;
  // A stream of its own for every call, one value after every change, in order.
  virtual Task<AsyncStream<LibraryChanges>> changes() = 0;
  // Checks the folders again; what it finds arrives on the change streams.
  virtual Task<void> lookAgain() = 0;
};

}  // namespace quorvel

#pragma once
// The library in memory for the library window: items that a test puts, changes and removes, each
// change sent to every open change stream as the live store does, and counts of what was asked. Safe
// to call from any thread; answers on the caller's executor. Made with std::make_shared, so that a
// stream that ends removes its listener through a weak reference.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "ProductUI/Models/Library/LibraryBrowsing.h"

namespace quorvel {

class FakeLibraryBrowser final : public LibraryBrowsing, public std::enable_shared_from_this<FakeLibraryBrowser> {
 public:
  // Of several items with one identifier the first stays.
  explicit FakeLibraryBrowser(const std::vector<LibraryItem>& items, std::optional<LibraryIndexError> error = {});

  // Counts the request; fails with the set error, else the first max(limit, 0) items in list order.
  Task<Expected<std::vector<LibraryItem>, LibraryIndexError>> items(std::int64_t limit) override;
  Task<std::optional<LibraryItem>> item(Uuid id) override;
  // Unbounded; nothing is sent at once.
  Task<AsyncStream<LibraryChanges>> changes() override;
  // Removes the items whose files were declared gone and reports them as removed.
  Task<void> lookAgain() override;

  // Stores the item and reports it added when new, else updated (also when equal).
  void put(const LibraryItem& item);
  // Reports the stored ones among the identifiers as removed, each once; nothing when none was stored.
  void remove(const std::vector<Uuid>& ids);
  // The item stays listed until the next lookAgain().
  void fileGone(const Uuid& id);
  void setError(std::optional<LibraryIndexError> error);
  // Sends the value to every open stream, outside the lock.
  void emit(const LibraryChanges& changes);
  // Ends every open stream.
  void finish();

  // All items in list order, without counting a request.
  std::vector<LibraryItem> storedItems() const;
  std::size_t listenerCount() const;
  std::int64_t lookCount() const;
  std::int64_t listRequestCount() const;
  std::int64_t itemRequestCount() const;

 private:
  // The stored items in list order, sorted again only after a change.
  const std::vector<LibraryItem>& ordered() const;

  mutable std::mutex lock_;
  std::unordered_map<Uuid, LibraryItem> stored_;
  mutable std::optional<std::vector<LibraryItem>> ordered_;
  std::map<Uuid, AsyncStream<LibraryChanges>::Continuation> listeners_;
  std::optional<LibraryIndexError> failure_;
  std::set<Uuid> goneFiles_;
  std::int64_t looks_ = 0;
  std::int64_t listRequests_ = 0;
  std::int64_t itemRequests_ = 0;
};

}  // namespace quorvel

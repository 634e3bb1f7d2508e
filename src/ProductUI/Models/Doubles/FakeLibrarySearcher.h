#pragma once
// Searches a fixed list of items over their texts in memory, with a gate that keeps answers back so
// that a test can see a search in flight. The matching is a pure function that a test can call to
// know what the searcher will answer. Records every search. Safe to call from any thread; the search
// runs on the caller's executor.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "QuorvelCore/Concurrency/HeldCalls.h"
#include "ProductUI/Models/Detail/LibraryItemTexts.h"
#include "ProductUI/Models/Search/LibrarySearching.h"
#include "QuorvelCore/Concurrency/Executor.h"

namespace quorvel {

class FakeLibrarySearcher final : public LibrarySearching {
 public:
  struct Request {
    std::string query;
    LibraryFilter filter = LibraryFilter::all;
    std::int64_t limit = 0;
    bool operator==(const Request&) const = default;
  };

  FakeLibrarySearcher(Executor& mainExecutor, std::vector<LibraryItem> items,
                      std::unordered_map<Uuid, LibraryItemTexts> texts, std::optional<LibraryIndexError> error = {});

  // Records the request, passes the gate, then answers from the items and texts as they are then.
  Task<Expected<std::vector<SearchHit>, LibraryIndexError>> search(std::string words, LibraryFilter filter,
                                                                   std::int64_t limit) override;

  // The query's words are its letters and numbers, lower-cased, split at everything else. Items are
  // taken newest first (equal dates in the given order) and searched source by source (recognised
  // words, transcript words, on-screen pieces split at spaces; series text is not searched). A source
  // gives one hit, of its first 64 matching passages, when every query word begins a passage of it; a
  // passage matches when its letters and numbers, lower-cased, begin with a query word.
  static std::vector<SearchHit> hits(const std::string& query, const std::vector<LibraryItem>& items,
                                     const std::unordered_map<Uuid, LibraryItemTexts>& texts, LibraryFilter filter,
                                     std::int64_t limit);

  // Also for searches waiting at the gate.
  void setError(std::optional<LibraryIndexError> error);
  // Searches that arrive from now on wait at the gate.
  void hold() { gate_.hold(); }
  void releaseNext() { gate_.releaseOne(); }
  void release() { gate_.releaseAll(); }
  void remove(const Uuid& id);
  // A reading landed: the item's texts from now on.
  void setTexts(const Uuid& id, LibraryItemTexts texts);

  std::vector<Request> requests() const;
  std::size_t waitingCount() const { return gate_.waiting(); }
  // A search was asked on the main executor.
  bool ranOnMainThread() const;

 private:
  Executor& main_;
  mutable std::mutex lock_;
  std::vector<LibraryItem> items_;
  std::unordered_map<Uuid, LibraryItemTexts> texts_;
  std::optional<LibraryIndexError> failure_;
  std::vector<Request> asked_;
  bool answeredOnMainThread_ = false;
  HeldCalls gate_;
};

}  // namespace quorvel

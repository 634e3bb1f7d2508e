/*
 * Wires a search model to an in-memory searcher and browser made from the same items, so both
 * start from one library.
 */
#include "ProductUI/Models/Doubles/LibrarySearchSample.h"

#include <utility>

#include "ProductUI/Models/Doubles/LibraryDetailSample.h"
#include "ProductUI/Models/Doubles/LibraryWindowSample.h"

namespace quorvel {

namespace {

// Taking the browser by value lets the coroutine keep it alive, even after the lambda that called
// it is gone.
Task<AsyncStream<LibraryChanges>> searchSampleChanges(std::shared_ptr<FakeLibraryBrowser> browser) {
  co_return co_await browser->changes();
}

}  // namespace

LibrarySearchSample::LibrarySearchSample(Executor& main, const std::vector<LibraryItem>& items,
                                         std::unordered_map<Uuid, LibraryItemTexts> texts, std::int64_t limit)
    : searcher(std::make_shared<FakeLibrarySearcher>(main, items, std::move(texts))),
      browser(std::make_shared<FakeLibraryBrowser>(items)),
      model(LibrarySearchModel::make(
          main, searcher, [browser = browser] { return searchSampleChanges(browser); }, limit)) {}

std::vector<SearchHit> LibrarySearchSample::hits(const std::string& query, LibraryFilter filter) {
  // Searches the fixed window library, not the items an instance was made with.
  return FakeLibrarySearcher::hits(query, LibraryWindowSample::items(), LibraryDetailSample::texts(), filter, 50);
}

}  // namespace quorvel

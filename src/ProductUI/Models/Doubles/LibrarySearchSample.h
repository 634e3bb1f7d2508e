#pragma once
// The library search model alone, over an in-memory searcher and browser, for previews and tests.
// Nothing in the running application builds it.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ProductUI/Models/Detail/LibraryItemTexts.h"
#include "ProductUI/Models/Doubles/FakeLibraryBrowser.h"
#include "ProductUI/Models/Doubles/FakeLibrarySearcher.h"
#include "ProductUI/Models/Search/LibrarySearchModel.h"

namespace quorvel {

struct LibrarySearchSample {
  // The model asks again whenever the browser's library changes; it keeps a limit of at least 1.
  LibrarySearchSample(Executor& main, const std::vector<LibraryItem>& items,
                      std::unordered_map<Uuid, LibraryItemTexts> texts, std::int64_t limit);

  // What a search of the window sample's library, with the detail sample's texts, finds: at most 50 hits,
  // without a model.
  static std::vector<SearchHit> hits(const std::string& query, LibraryFilter filter);

  std::shared_ptr<FakeLibrarySearcher> searcher;
  std::shared_ptr<FakeLibraryBrowser> browser;
  std::shared_ptr<LibrarySearchModel> model;
};

}  // namespace quorvel

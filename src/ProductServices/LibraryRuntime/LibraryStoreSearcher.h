#pragma once
// The search models' way into the library over the runtime; the first search starts the library.
#include <memory>

#include "ProductServices/LibraryRuntime/LibraryRuntime.h"
#include "ProductUI/Models/Search/LibrarySearching.h"

namespace quorvel {

class LibraryStoreSearcher final : public LibrarySearching {
 public:
  explicit LibraryStoreSearcher(std::shared_ptr<LibraryRuntime> runtime) : runtime_(std::move(runtime)) {}

  Task<Expected<std::vector<SearchHit>, LibraryIndexError>> search(std::string words, LibraryFilter filter,
                                                                   std::int64_t limit) override;

 private:
  std::shared_ptr<LibraryRuntime> runtime_;
};

}  // namespace quorvel

#include "ProductServices/Composition/LibraryServices.h"

#include <utility>

#include "ProductServices/LibraryRuntime/LibraryShotSink.h"
#include "ProductServices/LibraryRuntime/LibraryStoreBrowser.h"
#include "ProductServices/LibraryRuntime/LibraryStoreSearcher.h"

namespace quorvel {

LibraryServices::LibraryServices(ProductIdentity identity, LibraryEnvironment environment)
    : identity(identity), runtime(std::make_shared<LibraryRuntime>(std::move(identity), std::move(environment))) {}

std::shared_ptr<ShotSink> LibraryServices::shotSink() const { return std::make_shared<LibraryShotSink>(runtime); }

std::shared_ptr<LibraryBrowsing> LibraryServices::browser() const {
  return std::make_shared<LibraryStoreBrowser>(runtime);
}

std::shared_ptr<LibrarySearching> LibraryServices::searcher() const {
  return std::make_shared<LibraryStoreSearcher>(runtime);
}

}  // namespace quorvel

#pragma once
// The library window's view of the library over the runtime. The first listing starts the library and
// waits for it to open; a store that answers "not open" is opened again once and asked once more.
#include <memory>

#include "ProductServices/LibraryRuntime/LibraryRuntime.h"
#include "ProductUI/Models/Library/LibraryBrowsing.h"

namespace quorvel {

class LibraryStoreBrowser final : public LibraryBrowsing {
 public:
  explicit LibraryStoreBrowser(std::shared_ptr<LibraryRuntime> runtime) : runtime_(std::move(runtime)) {}

  Task<Expected<std::vector<LibraryItem>, LibraryIndexError>> items(std::int64_t limit) override;
  // A failed lookup gives no item.
  Task<std::optional<LibraryItem>> item(Uuid id) override;
  Task<AsyncStream<LibraryChanges>> changes() override;
  Task<void> lookAgain() override;

 private:
  std::shared_ptr<LibraryRuntime> runtime_;
};

}  // namespace quorvel

#pragma once
// The detail views' access to the readings the library keeps: an item's texts as its sidecar holds
// them, and a new attempt at every missing or failed reading.
#include <memory>

#include "ProductServices/LibraryRuntime/LibraryRuntime.h"
#include "ProductUI/Models/Detail/LibraryItemTextReading.h"
#include "ProductUI/Models/Detail/LibraryReadingRetrying.h"

namespace quorvel {

class LibraryStoreReadings final : public LibraryItemTextReading, public LibraryReadingRetrying {
 public:
  explicit LibraryStoreReadings(std::shared_ptr<LibraryRuntime> runtime) : runtime_(std::move(runtime)) {}

  // None when the library has no sidecar of the item.
  Task<std::optional<LibraryItemTexts>> texts(Uuid of) override;
  Task<void> readMissingAgain() override;

 private:
  std::shared_ptr<LibraryRuntime> runtime_;
};

}  // namespace quorvel

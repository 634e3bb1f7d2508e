#pragma once
// Reads the stored readings of one library item for its detail.
#include <optional>

#include "ProductUI/Models/Detail/LibraryItemTexts.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Text/Uuid.h"

namespace quorvel {

class LibraryItemTextReading {
 public:
  virtual ~LibraryItemTextReading() = default;

  // None when the library holds no such item; a kind that was not read comes back absent. Never fails.
  // Called on the main executor.
  virtual Task<std::optional<LibraryItemTexts>> texts(Uuid of) = 0;
};

}  // namespace quorvel

#pragma once
// Queues again the readings of library items whose reading is missing or failed. The changed states
// reach the detail later as an updated item.
#include "QuorvelCore/Concurrency/Task.h"

namespace quorvel {

class LibraryReadingRetrying {
 public:
  virtual ~LibraryReadingRetrying() = default;

  virtual Task<void> readMissingAgain() = 0;
};

}  // namespace quorvel

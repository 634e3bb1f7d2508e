#pragma once
// The windows the capture bar can take, listed afresh at every presentation.
#include <vector>

#include "CaptureBar/Shots/WindowListingError.h"
#include "CaptureBar/Shots/WindowRecords.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Expected.h"

namespace quorvel {

class WindowListing {
 public:
  virtual ~WindowListing() = default;

  virtual Task<Expected<std::vector<ListedWindow>, WindowListingError>> listWindows() = 0;
};

}  // namespace quorvel

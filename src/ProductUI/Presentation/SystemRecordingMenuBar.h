#pragma once
// Holds the status item of a recording or series while one is shown.
#include <memory>

#include "ProductUI/Presentation/StatusItem.h"

namespace quorvel {

struct SystemRecordingMenuBar {
  std::unique_ptr<StatusItem> item;
};

}  // namespace quorvel

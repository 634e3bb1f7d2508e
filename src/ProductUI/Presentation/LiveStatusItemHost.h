#pragma once
// Makes status items in the desktop's tray while it has one, else as chips of our own.
#include "ProductUI/Presentation/StatusItem.h"

namespace quorvel {

class LiveStatusItemHost final : public StatusItemHost {
 public:
  std::unique_ptr<StatusItem> makeItem(std::function<void()> activated, QMenu* menu) override;
};

}  // namespace quorvel

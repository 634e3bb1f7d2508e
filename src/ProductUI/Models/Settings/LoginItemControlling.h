#pragma once
// Reaches the desktop's record of the programs it starts at login. Main thread only.
#include "ProductUI/Models/Settings/LoginItemError.h"
#include "ProductUI/Models/Settings/LoginItemStatus.h"
#include "QuorvelCore/Expected.h"

namespace quorvel {

class LoginItemControlling {
 public:
  virtual ~LoginItemControlling() = default;

  virtual LoginItemStatus status() const = 0;
  // Succeeds when the application is registered already.
  virtual Expected<void, LoginItemError> registerItem() = 0;
  // Succeeds when nothing is registered.
  virtual Expected<void, LoginItemError> unregisterItem() = 0;
};

}  // namespace quorvel

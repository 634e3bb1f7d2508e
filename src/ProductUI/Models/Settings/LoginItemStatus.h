#pragma once
// Whether the application opens when the person logs in.
namespace quorvel {

enum class LoginItemStatus {
  off,            // not registered, and every other state the desktop reports
  on,             // registered and enabled
  needsApproval,  // registered, waiting for the person's approval
};

}  // namespace quorvel

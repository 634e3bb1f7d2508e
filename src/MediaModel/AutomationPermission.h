#pragma once
// The outcome of asking for permission to automate another application.
#include <cstdint>

namespace quorvel {

struct AutomationPermission {
  enum class Kind { granted, consentRequired, denied, targetNotRunning, failed };
  Kind kind = Kind::granted;
  // The status of a failed request; 0 for every other kind.
  std::int32_t status = 0;

  static AutomationPermission failed(std::int32_t status) { return {Kind::failed, status}; }

  bool operator==(const AutomationPermission&) const = default;
};

}  // namespace quorvel

#pragma once
// Global keyboard shortcuts, one combination per name. Registering a name again replaces its
// combination; registering the combination it already has succeeds without change; a refused
// registration leaves the name's current combination in force.
#include <optional>

#include "CaptureBar/Keys/HotKeyError.h"
#include "CaptureBar/Keys/HotKeyName.h"
#include "CaptureBar/Keys/KeyCombination.h"
#include "QuorvelCore/Concurrency/AsyncStream.h"
#include "QuorvelCore/Expected.h"

namespace quorvel {

class HotKeyRegistering {
 public:
  virtual ~HotKeyRegistering() = default;

  virtual Expected<void, HotKeyError> registerAs(const KeyCombination& combination, const HotKeyName& name) = 0;
  virtual void unregister(const HotKeyName& name) = 0;
  // A stream of its own for every call: the name of each press, in press order.
  virtual AsyncStream<HotKeyName> presses() = 0;
  // Seconds of system uptime at the name's latest press, where the registrar knows press times.
  virtual std::optional<double> lastPressUptime(const HotKeyName&) { return std::nullopt; }
};

}  // namespace quorvel

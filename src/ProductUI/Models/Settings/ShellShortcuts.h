#pragma once
// The capture and search shortcuts in force, as the help and welcome pages show them. Absent when the
// shortcut is not registered now: refused, cleared, or its registration failed.
#include <optional>

#include "ProductUI/Models/Settings/ShortcutKeys.h"

namespace quorvel {

struct ShellShortcuts {
  std::optional<ShortcutKeys> capture;
  std::optional<ShortcutKeys> search;

  // Ctrl+Shift+5 and Ctrl+Shift+S, the modifiers of the two default combinations.
  static ShellShortcuts defaults();

  bool operator==(const ShellShortcuts&) const = default;
};

}  // namespace quorvel

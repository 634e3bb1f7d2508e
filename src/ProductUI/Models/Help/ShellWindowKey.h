#pragma once
// The keys the help and welcome windows offer to their content before anything else sees them. Codes are
// the abstract key codes; `command`, `option` and `control` are the window's own modifiers (Ctrl, Alt and
// Super on this desktop). Shift never matters.
#include <cstdint>
#include <optional>

namespace quorvel {

enum class ShellWindowKey { escape, confirm, left, right, up, down, find };

// None for any other key, and for every key held with option or control.
std::optional<ShellWindowKey> shellWindowKey(std::uint32_t keyCode, bool option, bool command, bool control);

}  // namespace quorvel

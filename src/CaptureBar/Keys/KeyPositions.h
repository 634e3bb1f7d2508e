#pragma once
// Where a key sits on the keyboard, named as the X keyboard extension names key positions ("AE05" is
// the fifth key of the digit row). Stored shortcuts keep the system's abstract key codes; the display
// server's key numbers differ between keyboards and its symbols between layouts, while a position is
// the same key whatever layout is in force, so that a layout switch never moves a shortcut.
#include <cstdint>
#include <optional>
#include <string_view>

namespace quorvel::KeyPositions {

// The position of an abstract key code; none for a code without a key of its own (modifier keys,
// unused codes).
std::optional<std::string_view> positionName(std::uint32_t keyCode);
// The abstract key code of a position name; none for a position the table does not hold.
std::optional<std::uint32_t> keyCode(std::string_view positionName);

}  // namespace quorvel::KeyPositions

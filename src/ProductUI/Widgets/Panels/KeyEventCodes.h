#pragma once
// The abstract key code of a key event: on X11 by the key's place on the keyboard (its scan code), so
// that a layout switch never moves a shortcut; where events carry no scan code (the offscreen platform)
// by the Qt key, named keys by their names and typing keys by a US keyboard's characters.
#include <cstdint>
#include <optional>

class QKeyEvent;

namespace quorvel {

// None for a key that has no abstract code (a modifier alone, a key outside the tables).
std::optional<std::uint32_t> keyCodeOfKeyEvent(const QKeyEvent& event);

// The Qt key of an abstract key code, by the same tables: a key event of it without a scan code has
// that code again. None for a code outside them or one that shares its character with another key.
std::optional<int> qtKeyOfKeyCode(std::uint32_t code);

}  // namespace quorvel

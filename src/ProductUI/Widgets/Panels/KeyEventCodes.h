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

}  // namespace quorvel

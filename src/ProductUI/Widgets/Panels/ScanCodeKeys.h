#pragma once
// The abstract key code of an X key number (a key event's native scan code on X11), read through the
// position the keyboard extension gives that key, so that a key means the same whatever layout is in
// force.
#include <cstdint>
#include <optional>

namespace quorvel {

// None off X11, for a key the keyboard does not name, and for a position without an abstract code.
std::optional<std::uint32_t> keyCodeOfScanCode(std::uint32_t scanCode);

}  // namespace quorvel

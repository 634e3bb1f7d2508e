#pragma once
// The export window's own keys: Escape, Return or keypad Enter, and Space.
#include <cstdint>
#include <optional>

namespace quorvel {

enum class ExportWindowKey { escape, confirm, playPause };

// None while Option, Command or Control is held, and for every other key; Shift does not count.
// `keyCode` is the abstract key identity: 36 Return, 76 keypad Enter, 49 Space, 53 Escape.
std::optional<ExportWindowKey> exportWindowKey(std::uint16_t keyCode, bool option, bool command, bool control);

}  // namespace quorvel

/*
 * Matches plain key codes to the window's actions; both Return and keypad Enter confirm, and a
 * held Option, Command or Control rules out all of them.
 */
#include "Export/Models/ExportWindowKey.h"

namespace quorvel {

std::optional<ExportWindowKey> exportWindowKey(std::uint16_t keyCode, bool option, bool command, bool control) {
  if (option || command || control) return std::nullopt;
  switch (keyCode) {
    case 36:
    case 76:
      return ExportWindowKey::confirm;
    case 49:
      return ExportWindowKey::playPause;
    case 53:
      return ExportWindowKey::escape;
    default:
      return std::nullopt;
  }
}

}  // namespace quorvel

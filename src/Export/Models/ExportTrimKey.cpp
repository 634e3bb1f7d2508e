/*
 * Turns a key press into a trimming step or mark. Arrows are told by key code and pass Shift on as
 * the large step; marks are told by character in either case, so Shift does not stop them.
 */
#include "Export/Models/ExportTrimKey.h"

namespace quorvel {
namespace {

constexpr std::uint16_t trimLeftArrowKeyCode = 123;
constexpr std::uint16_t trimRightArrowKeyCode = 124;

}  // namespace

std::optional<ExportTrimKey> ExportTrimKey::of(std::uint16_t keyCode, const std::optional<std::string>& characters,
                                               bool shift, bool option, bool command, bool control) {
  if (option || command || control) return std::nullopt;
  if (keyCode == trimLeftArrowKeyCode) return earlier(shift);
  if (keyCode == trimRightArrowKeyCode) return later(shift);
  if (!characters) return std::nullopt;
  if (*characters == "i" || *characters == "I") return markStart();
  if (*characters == "o" || *characters == "O") return markEnd();
  return std::nullopt;
}

}  // namespace quorvel

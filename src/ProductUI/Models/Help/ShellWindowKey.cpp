/*
 * Turns a key press into one of the shell windows' keys in three steps: option or control rejects
 * it, command leaves only find, and a plain key is looked up in a small table. Nothing is kept
 * between calls.
 */
#include "ProductUI/Models/Help/ShellWindowKey.h"

#include <array>
#include <utility>

#include "CaptureBar/Keys/KeyName.h"

namespace quorvel {
namespace {

// The F key's place on the keyboard.
constexpr std::uint32_t findKeyCode = 3;

constexpr std::array<std::pair<NamedKey, ShellWindowKey>, 7> namedShellKeys{{
    {NamedKey::returnKey, ShellWindowKey::confirm},
    {NamedKey::enter, ShellWindowKey::confirm},
    {NamedKey::escape, ShellWindowKey::escape},
    {NamedKey::leftArrow, ShellWindowKey::left},
    {NamedKey::rightArrow, ShellWindowKey::right},
    {NamedKey::downArrow, ShellWindowKey::down},
    {NamedKey::upArrow, ShellWindowKey::up},
}};

}  // namespace

std::optional<ShellWindowKey> shellWindowKey(std::uint32_t keyCode, bool option, bool command, bool control) {
  if (option || control) return std::nullopt;
  if (command) {
    // The table is not reached with command held, so command and return give none, as does the F
    // key without command.
    if (keyCode == findKeyCode) return ShellWindowKey::find;
    return std::nullopt;
  }
  for (const auto& [named, key] : namedShellKeys) {
    if (quorvel::keyCode(named) == keyCode) return key;
  }
  return std::nullopt;
}

}  // namespace quorvel

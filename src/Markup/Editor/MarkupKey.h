#pragma once
// A key press as the markup editor reads it. The window asks for one at every key-down and hands it to
// the editor before trying its own commands.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "Markup/Geometry/MarkupDirection.h"

namespace quorvel {

struct MarkupKey {
  enum class Kind { escape, confirm, deleteKey, tab, arrow, character, undo, redo };

  Kind kind = Kind::escape;
  // For tab: Shift held.
  bool backwards = false;
  // For an arrow: the direction, Shift held (a large step), Alt held (resize instead of move).
  MarkupDirection direction = MarkupDirection::left;
  bool large = false;
  bool resize = false;
  // For a character: one lower-cased letter, digit, "-", "+" or "=".
  std::string character;

  static MarkupKey escape() { return plain(Kind::escape); }
  static MarkupKey confirm() { return plain(Kind::confirm); }
  static MarkupKey deleteKey() { return plain(Kind::deleteKey); }
  static MarkupKey tab(bool backwards) { return {Kind::tab, backwards, MarkupDirection::left, false, false, {}}; }
  static MarkupKey arrow(MarkupDirection direction, bool large, bool resize) {
    return {Kind::arrow, false, direction, large, resize, {}};
  }
  static MarkupKey ofCharacter(std::string character) {
    return {Kind::character, false, MarkupDirection::left, false, false, std::move(character)};
  }
  static MarkupKey undo() { return plain(Kind::undo); }
  static MarkupKey redo() { return plain(Kind::redo); }

  // The key of a key-down event: `keyCode` is the abstract key code (see KeyName), `characters` the
  // text the key types without modifiers; `command` is Ctrl, the window's shortcut key, and `control`
  // any other modifier that marks a desktop shortcut (Super). Ctrl+Z is undo
  // and Shift+Ctrl+Z redo; Return, keypad Enter, Tab, Delete, Forward Delete, Escape and the arrows are
  // read by their codes; any other key only without Alt, when it types exactly one letter, number,
  // "-", "+" or "=", lower-cased. Nothing otherwise.
  static std::optional<MarkupKey> fromKeyEvent(std::uint16_t keyCode, const std::optional<std::string>& characters,
                                               bool shift, bool option, bool command, bool control);

  // Only arrows act again while the system repeats a held key.
  bool repeats() const { return kind == Kind::arrow; }

  bool operator==(const MarkupKey&) const = default;

 private:
  static MarkupKey plain(Kind kind) { return {kind, false, MarkupDirection::left, false, false, {}}; }
};

}  // namespace quorvel

template <>
struct std::hash<quorvel::MarkupKey> {
  std::size_t operator()(const quorvel::MarkupKey& key) const noexcept;
};

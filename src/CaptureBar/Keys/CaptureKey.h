#pragma once
// One key press as the capture bar and the shot preview read it: an arrow, a letter or digit, Escape,
// or Return. The interface makes one from every key-down event of its panels.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "CaptureBar/Geometry/AreaSelection.h"

namespace quorvel {

struct CaptureKey {
  enum class Kind { arrow, character, escape, confirm };

  Kind kind = Kind::escape;
  // For an arrow.
  AreaSelection::Direction direction = AreaSelection::Direction::left;
  // For an arrow: shift held (a large step), option held (resize instead of move).
  bool large = false;
  bool resize = false;
  // For a character: one character, lower-cased.
  std::string character;

  static CaptureKey arrow(AreaSelection::Direction direction, bool large, bool resize) {
    return {Kind::arrow, direction, large, resize, {}};
  }
  static CaptureKey ofCharacter(std::string character) {
    return {Kind::character, AreaSelection::Direction::left, false, false, std::move(character)};
  }
  static CaptureKey escape() { return {Kind::escape, AreaSelection::Direction::left, false, false, {}}; }
  static CaptureKey confirm() { return {Kind::confirm, AreaSelection::Direction::left, false, false, {}}; }

  // The key of a key-down event: `keyCode` is the abstract key code (see KeyName), `characters` the
  // text the key types without modifiers. Nothing while Super or Control is held, so that the
  // desktop's and the interface's own shortcuts pass by. Return, keypad Enter, Escape and the arrows
  // are read by their codes whatever else is held (shift makes an arrow step large, Alt makes it
  // resize); any other key only without Alt, and only when it types one letter or number, which is
  // lower-cased.
  static std::optional<CaptureKey> fromKeyEvent(std::uint16_t keyCode, const std::optional<std::string>& characters,
                                                bool shift, bool option, bool command, bool control);

  // Only arrows act again while the system repeats a held key.
  bool repeats() const { return kind == Kind::arrow; }

  bool operator==(const CaptureKey&) const = default;
};

}  // namespace quorvel

template <>
struct std::hash<quorvel::CaptureKey> {
  std::size_t operator()(const quorvel::CaptureKey& key) const noexcept;
};

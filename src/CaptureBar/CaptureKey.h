#pragma once
// One key press as the capture bar and the shot preview read it: an arrow, a letter or digit, Escape,
// or Return. The interface makes one from every key-down event of its panels.
#include <string>
#include <utility>

#include "CaptureBar/AreaSelection.h"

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

  // Only arrows act again while the system repeats a held key.
  bool repeats() const { return kind == Kind::arrow; }

  bool operator==(const CaptureKey&) const = default;
};

}  // namespace quorvel

#pragma once
// A key press that trims: the arrows step the focused edge (with Shift by a large step), "i" and "o"
// mark the shown cut point as the first or the last kept one.
#include <cstdint>
#include <optional>
#include <string>

namespace quorvel {

struct ExportTrimKey {
  enum class Kind { earlier, later, markStart, markEnd };
  Kind kind = Kind::earlier;
  // A large step; only for `earlier` and `later`.
  bool large = false;

  static ExportTrimKey earlier(bool large) { return {Kind::earlier, large}; }
  static ExportTrimKey later(bool large) { return {Kind::later, large}; }
  static ExportTrimKey markStart() { return {Kind::markStart, false}; }
  static ExportTrimKey markEnd() { return {Kind::markEnd, false}; }

  // None while Option, Command or Control is held, and for every other key. `characters` are the
  // key's characters without modifiers; `keyCode` is the abstract key identity (123 Left, 124 Right).
  static std::optional<ExportTrimKey> of(std::uint16_t keyCode, const std::optional<std::string>& characters,
                                         bool shift, bool option, bool command, bool control);

  // Held keys act on their auto-repeats: the steps do, the marks do not.
  bool repeats() const { return kind == Kind::earlier || kind == Kind::later; }

  bool operator==(const ExportTrimKey&) const = default;
};

}  // namespace quorvel

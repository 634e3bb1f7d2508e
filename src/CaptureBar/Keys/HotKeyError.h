#pragma once
// Why a global shortcut could not be registered.
#include <cstdint>
#include <string>

namespace quorvel {

struct HotKeyError {
  enum class Kind {
    unavailable,   // the display server refused it with `code`, or another name already holds it
    notUsable,     // the combination is not usable as a global shortcut
    heldBySystem,  // the desktop uses the combination for one of its own shortcuts
  };
  Kind kind = Kind::unavailable;
  std::int64_t code = 0;

  static HotKeyError unavailable(std::int64_t code) { return {Kind::unavailable, code}; }
  static HotKeyError notUsable() { return {Kind::notUsable, 0}; }
  static HotKeyError heldBySystem() { return {Kind::heldBySystem, 0}; }

  std::string reason() const;
  bool operator==(const HotKeyError&) const = default;
};

}  // namespace quorvel

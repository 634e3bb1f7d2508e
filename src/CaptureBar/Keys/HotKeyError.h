#pragma once
// Why a global shortcut could not be registered.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "CaptureBar/Keys/HotKeyName.h"
#include "CaptureBar/Keys/KeyCombination.h"

namespace quorvel {

struct HotKeyError {
  enum class Kind {
    unavailable,     // the display server refused it with `code`
    notUsable,       // the combination lacks what a global shortcut needs: `missing`
    heldBySystem,    // the desktop uses the combination for one of its own shortcuts
    heldByShortcut,  // another shortcut of this application, `holder`, has the combination
  };
  Kind kind = Kind::unavailable;
  std::int64_t code = 0;
  std::optional<KeyCombination::Missing> missing;
  std::optional<HotKeyName> holder;

  static HotKeyError unavailable(std::int64_t code) { return {Kind::unavailable, code, {}, {}}; }
  static HotKeyError notUsable(KeyCombination::Missing missing) { return {Kind::notUsable, 0, missing, {}}; }
  static HotKeyError heldBySystem() { return {Kind::heldBySystem, 0, {}, {}}; }
  static HotKeyError heldByShortcut(HotKeyName holder) { return {Kind::heldByShortcut, 0, {}, std::move(holder)}; }

  std::string reason() const;
  bool operator==(const HotKeyError&) const = default;
};

}  // namespace quorvel

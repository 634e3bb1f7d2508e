/*
 * Turns a refused shortcut registration into text for the person, chosen by `kind`. Neither `code`
 * nor `holder` appears in the wording.
 */
#include "CaptureBar/Keys/HotKeyError.h"

namespace quorvel {

std::string HotKeyError::reason() const {
  constexpr const char* rule = "A shortcut takes Ctrl or Super together with at least one more modifier key.";
  switch (kind) {
    case Kind::unavailable:
      return "This shortcut is not available. Another application may be using it.";
    case Kind::notUsable:
      // An error that carries no `missing` gets the everyModifier text, which asks for both parts.
      switch (missing.value_or(KeyCombination::Missing::everyModifier)) {
        case KeyCombination::Missing::controlOrCommand:
          return std::string("Add Ctrl or Super. ") + rule;
        case KeyCombination::Missing::anotherModifier:
          return std::string("Add one more modifier key. ") + rule;
        case KeyCombination::Missing::everyModifier:
          return std::string("Add Ctrl or Super and one more modifier key. ") + rule;
      }
      return rule;
    case Kind::heldBySystem:
      return "The desktop already uses this shortcut.";
    case Kind::heldByShortcut:
      return "Another shortcut of this application already uses these keys.";
  }
  // Reached when `kind` holds a value outside the enumerators, as each case above returns.
  return "This shortcut is not available.";
}

}  // namespace quorvel

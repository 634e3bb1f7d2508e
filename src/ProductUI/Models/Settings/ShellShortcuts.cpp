/*
 * Builds the default pair, with each key's label given here as a fixed string.
 */
#include "ProductUI/Models/Settings/ShellShortcuts.h"

#include <string>

namespace quorvel {

ShellShortcuts ShellShortcuts::defaults() {
  return {ShortcutKeys(KeyCombination::captureBarDefault, std::string("5")),
          ShortcutKeys(KeyCombination::searchDefault, std::string("S"))};
}

}  // namespace quorvel

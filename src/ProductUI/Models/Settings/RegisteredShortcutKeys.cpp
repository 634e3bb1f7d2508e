/*
 * Builds key caps from a model's current shortcut and key name, or nothing while it is not
 * registered.
 */
#include "ProductUI/Models/Settings/RegisteredShortcutKeys.h"

namespace quorvel {

std::optional<ShortcutKeys> registeredShortcutKeys(const CaptureSettingsModel& model) {
  if (!model.shortcutIsRegistered()) return std::nullopt;
  return ShortcutKeys(model.shortcut(), model.shortcutKeyName());
}

std::optional<ShortcutKeys> registeredShortcutKeys(SearchShortcutModel& model) {
  // Any error held counts as not registered.
  if (model.shortcutError().get()) return std::nullopt;
  return ShortcutKeys(model.shortcut().get(), model.keyName());
}

}  // namespace quorvel

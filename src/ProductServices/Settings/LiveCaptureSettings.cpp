/*
 * Moves the capture options and shortcuts between the settings store and the stored forms that the
 * model types define. The options travel as a map of keys and values, a shortcut as two separate
 * keys; judging what was read is left to the fromStored functions.
 */
#include "ProductServices/Settings/LiveCaptureSettings.h"

#include <string>

namespace quorvel {

CaptureOptions LiveCaptureSettings::loadCaptureOptions() {
  CaptureOptions::Stored stored;
  for (const std::string_view key : CaptureOptions::Key::all) {
    // A missing key is left out of the map, not filled in, so that fromStored alone settles the
    // defaults.
    if (auto value = storage_->value(key)) stored.emplace(std::string(key), std::move(*value));
  }
  return CaptureOptions::fromStored(stored);
}

void LiveCaptureSettings::saveCaptureOptions(const CaptureOptions& options) {
  for (auto& [key, value] : options.stored()) storage_->set(value, key);
}

std::optional<KeyCombination> LiveCaptureSettings::loadShortcut(const HotKeyName& name) {
  return KeyCombination::fromStored(storage_->value(KeyCombination::StoredKey::keyCode(name)),
                                    storage_->value(KeyCombination::StoredKey::modifiers(name)));
}

void LiveCaptureSettings::saveShortcut(const std::optional<KeyCombination>& combination, const HotKeyName& name) {
  const std::string keyCodeKey = KeyCombination::StoredKey::keyCode(name);
  const std::string modifiersKey = KeyCombination::StoredKey::modifiers(name);
  // Both keys go together, as one alone would be half a shortcut.
  if (!combination) {
    storage_->removeValue(keyCodeKey);
    storage_->removeValue(modifiersKey);
    return;
  }
  storage_->set(SettingsValue(std::int64_t{combination->keyCode}), keyCodeKey);
  storage_->set(SettingsValue(std::int64_t{combination->modifiers.rawValue}), modifiersKey);
}

}  // namespace quorvel

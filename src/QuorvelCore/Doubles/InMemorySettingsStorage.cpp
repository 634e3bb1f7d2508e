/*
 * Keeps the settings in one ordered map under one mutex, and hands out copies, so no caller refers
 * into the map once the lock is released.
 */
#include "QuorvelCore/Doubles/InMemorySettingsStorage.h"

#include <utility>

namespace quorvel {

std::optional<SettingsValue> InMemorySettingsStorage::value(std::string_view key) const {
  const std::lock_guard lock(mutex_);
  const auto found = values_.find(key);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

void InMemorySettingsStorage::set(std::optional<SettingsValue> value, std::string_view key) {
  const std::lock_guard lock(mutex_);
  if (!value) {
    // Setting nothing removes the key, and an absent key is left alone.
    if (const auto found = values_.find(key); found != values_.end()) values_.erase(found);
    return;
  }
  values_.insert_or_assign(std::string(key), std::move(*value));
}

std::vector<std::string> InMemorySettingsStorage::keys() const {
  const std::lock_guard lock(mutex_);
  std::vector<std::string> keys;
  keys.reserve(values_.size());
  // The map's own order makes the result sorted.
  for (const auto& entry : values_) keys.push_back(entry.first);
  return keys;
}

}  // namespace quorvel

/*
 * Builds the typed reads and the removal on the two virtual functions, value() and set(), that an
 * implementation supplies.
 */
#include "QuorvelCore/Settings/SettingsStorage.h"

namespace quorvel {
namespace {

// A missing key and a value of another kind both give nothing, so callers can't tell them apart.
template <class T>
std::optional<T> payload(const std::optional<SettingsValue>& value) {
  if (!value) return std::nullopt;
  if (const T* found = std::get_if<T>(&*value)) return *found;
  return std::nullopt;
}

}  // namespace

std::optional<bool> SettingsStorage::boolValue(std::string_view key) const { return payload<bool>(value(key)); }

std::optional<std::int64_t> SettingsStorage::integerValue(std::string_view key) const {
  return payload<std::int64_t>(value(key));
}

std::optional<double> SettingsStorage::doubleValue(std::string_view key) const {
  // Fetched once, so both kind tests look at the same value even if the store changes in between.
  const std::optional<SettingsValue> stored = value(key);
  if (const auto integer = payload<std::int64_t>(stored)) return static_cast<double>(*integer);
  return payload<double>(stored);
}

std::optional<std::string> SettingsStorage::stringValue(std::string_view key) const {
  return payload<std::string>(value(key));
}

std::optional<std::vector<std::uint8_t>> SettingsStorage::dataValue(std::string_view key) const {
  return payload<std::vector<std::uint8_t>>(value(key));
}

// Goes through set() with no value, so an implementation handles removal there.
void SettingsStorage::removeValue(std::string_view key) { set(std::nullopt, key); }

}  // namespace quorvel

/*
 * Converts shortcuts between their settings, JSON and display forms, and decides which can serve
 * globally. In the settings a shortcut is two separate integers, under keys that StoredKey builds
 * from the name; fromStored joins them again after checking both. JSON keeps the same two numbers
 * in one object.
 */
#include "CaptureBar/Keys/KeyCombination.h"

#include "QuorvelCore/Json/Json.h"
#include "QuorvelCore/Json/JsonFields.h"

#include <nlohmann/json.hpp>

#include <bit>

namespace quorvel {
namespace {

// A setting that is absent and one that holds another type than std::int64_t both give none, so
// fromStored treats them alike.
std::optional<std::int64_t> storedInteger(const std::optional<SettingsValue>& value) {
  if (!value) return std::nullopt;
  if (const auto* integer = std::get_if<std::int64_t>(&*value)) return *integer;
  return std::nullopt;
}

}  // namespace

std::string KeyCombination::StoredKey::keyCode(const HotKeyName& name) {
  return "shortcut." + name.rawValue + ".keyCode";
}

std::string KeyCombination::StoredKey::modifiers(const HotKeyName& name) {
  return "shortcut." + name.rawValue + ".modifiers";
}

std::optional<KeyCombination> KeyCombination::standard(const HotKeyName& name) {
  if (name == HotKeyName::captureBar()) return captureBarDefault;
  if (name == HotKeyName::search()) return searchDefault;
  return std::nullopt;
}

std::optional<KeyCombination> KeyCombination::fromStored(const std::optional<SettingsValue>& keyCode,
                                                         const std::optional<SettingsValue>& modifiers) {
  const auto code = storedInteger(keyCode);
  const auto bits = storedInteger(modifiers);
  // The ranges are checked before the casts, which would wrap: modifiers 256 would turn into 0.
  // The limit 15 is all four flags together, 1 + 2 + 4 + 8.
  if (!code || !bits || *code < 0 || *code > 65535 || *bits < 0 || *bits > 15) return std::nullopt;
  return KeyCombination{static_cast<std::uint32_t>(*code), Modifiers{static_cast<std::uint8_t>(*bits)}};
}

std::optional<KeyCombination::Missing> KeyCombination::missingForGlobalShortcut() const {
  // Modifiers keeps unknown bits, so they are masked off before counting. Raw 24 (16 + 8) has two
  // bits set, but only control is known, and the result is anotherModifier.
  const Modifiers known = modifiers & (Modifiers::command | Modifiers::shift | Modifiers::option | Modifiers::control);
  if (known.isEmpty()) return Missing::everyModifier;
  // Tested before the count, so shift alone (2) reports controlOrCommand. Control + shift (8 + 2 =
  // 10) passes this test and the next.
  if (!known.contains(Modifiers::command) && !known.contains(Modifiers::control)) return Missing::controlOrCommand;
  if (std::popcount(known.rawValue) < 2) return Missing::anotherModifier;
  return std::nullopt;
}

std::string KeyCombination::modifierSymbols() const {
  std::string symbols;
  if (modifiers.contains(Modifiers::control)) symbols += "⌃";
  if (modifiers.contains(Modifiers::option)) symbols += "⌥";
  if (modifiers.contains(Modifiers::shift)) symbols += "⇧";
  if (modifiers.contains(Modifiers::command)) symbols += "⌘";
  return symbols;
}

KeyName KeyCombination::keyName(const KeyLabelling& labels) const { return KeyName::of(keyCode, labels); }

void to_json(nlohmann::json& json, const KeyCombination& combination) {
  json = {{"keyCode", combination.keyCode}, {"modifiers", combination.modifiers.rawValue}};
}

// Both fields are read before the assignment, so a throw leaves `combination` as it was.
void from_json(const nlohmann::json& json, KeyCombination& combination) {
  combination = {JsonFields::integer<std::uint32_t>(json, "keyCode"),
                 KeyCombination::Modifiers{JsonFields::integer<std::uint8_t>(json, "modifiers")}};
}

void to_json(nlohmann::json& json, const HotKeyName& name) { json = name.rawValue; }

void from_json(const nlohmann::json& json, HotKeyName& name) {
  const auto text = Json::readText(json);
  // 302 is the library's own number for a value of the wrong type.
  if (!text) throw nlohmann::json::type_error::create(302, "a shortcut name must be a text", &json);
  name.rawValue = *text;
}

}  // namespace quorvel

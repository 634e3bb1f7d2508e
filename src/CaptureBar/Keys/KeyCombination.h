#pragma once
// A global keyboard shortcut: a key and the modifier keys held with it. Command is the Super key and
// option the Alt key on this system; the modifier bits are what stored shortcuts keep.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "CaptureBar/Keys/HotKeyName.h"
#include "CaptureBar/Keys/KeyLabelling.h"
#include "CaptureBar/Keys/KeyName.h"
#include "QuorvelCore/Settings/SettingsStorage.h"

namespace quorvel {

struct KeyCombination {
  // A set of modifier flags. Built from any raw value; bits outside the four are kept.
  struct Modifiers {
    std::uint8_t rawValue = 0;

    static const Modifiers command;  // Super
    static const Modifiers shift;
    static const Modifiers option;  // Alt
    static const Modifiers control;

    constexpr bool isEmpty() const { return rawValue == 0; }
    // Every member of `other` is in this set.
    constexpr bool contains(Modifiers other) const { return (rawValue & other.rawValue) == other.rawValue; }
    constexpr void insert(Modifiers other) { rawValue |= other.rawValue; }
    constexpr void remove(Modifiers other) { rawValue &= static_cast<std::uint8_t>(~other.rawValue); }
    friend constexpr Modifiers operator|(Modifiers a, Modifiers b) {
      return {static_cast<std::uint8_t>(a.rawValue | b.rawValue)};
    }
    friend constexpr Modifiers operator&(Modifiers a, Modifiers b) {
      return {static_cast<std::uint8_t>(a.rawValue & b.rawValue)};
    }
    friend constexpr Modifiers operator^(Modifiers a, Modifiers b) {
      return {static_cast<std::uint8_t>(a.rawValue ^ b.rawValue)};
    }

    bool operator==(const Modifiers&) const = default;
  };

  // The two settings keys of a stored shortcut: "shortcut." + name + ".keyCode" and ".modifiers".
  struct StoredKey {
    static std::string keyCode(const HotKeyName& name);
    static std::string modifiers(const HotKeyName& name);
  };

  std::uint32_t keyCode = 0;
  Modifiers modifiers;

  // Control + shift + 5 and control + shift + S.
  static const KeyCombination captureBarDefault;
  static const KeyCombination searchDefault;

  // The default of a name that has one.
  static std::optional<KeyCombination> standard(const HotKeyName& name);
  // A stored shortcut only when both values are integers, the key code within 0 to 65535 and the
  // modifiers within 0 to 15.
  static std::optional<KeyCombination> fromStored(const std::optional<SettingsValue>& keyCode,
                                                  const std::optional<SettingsValue>& modifiers);

  // A global shortcut takes Ctrl or Super together with at least one more modifier key, so that
  // ordinary typing and editing shortcuts are never taken over. What a combination lacks of that:
  enum class Missing {
    controlOrCommand,  // it has modifiers, but neither Ctrl nor Super
    anotherModifier,   // Ctrl or Super alone
    everyModifier,     // no modifier at all
  };
  // None for a combination that can serve as a global shortcut.
  std::optional<Missing> missingForGlobalShortcut() const;
  bool isUsableAsGlobalShortcut() const { return !missingForGlobalShortcut(); }
  // The symbols of the modifiers held, in the order control, option, shift, command.
  std::string modifierSymbols() const;
  KeyName keyName(const KeyLabelling& labels) const;

  bool operator==(const KeyCombination&) const = default;
};

inline constexpr KeyCombination::Modifiers KeyCombination::Modifiers::command{1};
inline constexpr KeyCombination::Modifiers KeyCombination::Modifiers::shift{2};
inline constexpr KeyCombination::Modifiers KeyCombination::Modifiers::option{4};
inline constexpr KeyCombination::Modifiers KeyCombination::Modifiers::control{8};
inline constexpr KeyCombination KeyCombination::captureBarDefault{23, Modifiers::control | Modifiers::shift};
inline constexpr KeyCombination KeyCombination::searchDefault{1, Modifiers::control | Modifiers::shift};

// {"keyCode": number, "modifiers": raw number}; reading ignores other keys and throws
// nlohmann::json::exception for a missing key or a value out of range. A name is its text.
void to_json(nlohmann::json& json, const KeyCombination& combination);
void from_json(const nlohmann::json& json, KeyCombination& combination);
void to_json(nlohmann::json& json, const HotKeyName& name);
void from_json(const nlohmann::json& json, HotKeyName& name);

}  // namespace quorvel

template <>
struct std::hash<quorvel::KeyCombination> {
  std::size_t operator()(const quorvel::KeyCombination& combination) const noexcept {
    return std::hash<std::uint64_t>{}((std::uint64_t{combination.keyCode} << 8) | combination.modifiers.rawValue);
  }
};

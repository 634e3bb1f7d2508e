#pragma once
// What a key is called when a shortcut is shown: a named key, a function key, the character the
// keyboard layout types, or, failing all, its key code. Key codes are the system's own abstract key
// numbers (stored shortcuts keep them); the keyboard mapping turns display-server keys into them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "CaptureBar/Keys/KeyLabelling.h"
#include "QuorvelCore/RawValueTable.h"

namespace quorvel {

// Keys that have a name rather than a character.
enum class NamedKey {
  space,
  returnKey,
  enter,
  tab,
  deleteKey,
  forwardDelete,
  escape,
  home,
  end,
  pageUp,
  pageDown,
  leftArrow,
  rightArrow,
  upArrow,
  downArrow,
  print,
};

inline constexpr auto namedKeyRawValues = rawValueTable<NamedKey>({
    {NamedKey::space, "space"},
    {NamedKey::returnKey, "return"},
    {NamedKey::enter, "enter"},
    {NamedKey::tab, "tab"},
    {NamedKey::deleteKey, "delete"},
    {NamedKey::forwardDelete, "forwardDelete"},
    {NamedKey::escape, "escape"},
    {NamedKey::home, "home"},
    {NamedKey::end, "end"},
    {NamedKey::pageUp, "pageUp"},
    {NamedKey::pageDown, "pageDown"},
    {NamedKey::leftArrow, "leftArrow"},
    {NamedKey::rightArrow, "rightArrow"},
    {NamedKey::upArrow, "upArrow"},
    {NamedKey::downArrow, "downArrow"},
    {NamedKey::print, "print"},
});
inline constexpr auto allNamedKeys = namedKeyRawValues.values();

// The key's name in interface text keys ("space", "return", "delete", "forwardDelete", ...).
constexpr std::string_view toString(NamedKey key) { return namedKeyRawValues.raw(key); }
std::uint32_t keyCode(NamedKey key);

struct KeyName {
  // The text the key types, upper-cased.
  struct Character {
    std::string text;
    bool operator==(const Character&) const = default;
  };
  struct Named {
    NamedKey key;
    bool operator==(const Named&) const = default;
  };
  // F1 to F20.
  struct Function {
    int number = 0;
    bool operator==(const Function&) const = default;
  };
  struct Unknown {
    std::uint32_t keyCode = 0;
    bool operator==(const Unknown&) const = default;
  };

  std::variant<Character, Named, Function, Unknown> value;

  // Named and function keys by their codes whatever the layout says; any other key by the layout's
  // character, and as unknown when that is missing, blank or holds a control character.
  static KeyName of(std::uint32_t keyCode, const KeyLabelling& labels);

  bool operator==(const KeyName&) const = default;
};

}  // namespace quorvel

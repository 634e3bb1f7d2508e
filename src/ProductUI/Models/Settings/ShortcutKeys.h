#pragma once
// A keyboard shortcut as the interface shows it: its modifier keys, always in the order control,
// option, shift, command and each at most once, then the label of its key ("5", "S", "Print"). The
// caps keep the modifiers' glyphs; people read them through L10n::Shell::keyCaps and hear them through
// L10n::Shell::spoken.
#include <array>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "CaptureBar/Keys/KeyCombination.h"
#include "CaptureBar/Keys/KeyName.h"

namespace quorvel {

class ShortcutKeys {
 public:
  enum class Modifier { control, option, shift, command };
  static constexpr std::array<Modifier, 4> allModifiers{Modifier::control, Modifier::option, Modifier::shift,
                                                        Modifier::command};
  // One character: ⌃ ⌥ ⇧ ⌘.
  static std::string_view symbol(Modifier modifier);

  // The key the desktop's own screenshot tool answers to: Ctrl+Shift+Print.
  static const ShortcutKeys systemScreenshotTool;

  // Any modifiers, in any order and repeated: each is kept once, in its place.
  ShortcutKeys(std::initializer_list<Modifier> modifiers, std::string key);
  // The combination's modifiers with the given key label.
  ShortcutKeys(const KeyCombination& combination, std::string key);
  // The combination's modifiers with the key's name as the capture texts word it.
  ShortcutKeys(const KeyCombination& combination, const KeyName& name);

  const std::vector<Modifier>& modifiers() const { return modifiers_; }
  const std::string& key() const { return key_; }
  // The glyph of each modifier, then the key.
  std::vector<std::string> caps() const;
  // The caps with nothing between them: "⌃⇧5".
  std::string text() const;

  bool operator==(const ShortcutKeys&) const = default;

 private:
  ShortcutKeys(std::vector<Modifier> modifiers, std::string key);

  std::vector<Modifier> modifiers_;
  std::string key_;
};

}  // namespace quorvel

template <>
struct std::hash<quorvel::ShortcutKeys> {
  std::size_t operator()(const quorvel::ShortcutKeys& keys) const noexcept;
};

/*
 * Finds the text to show for a key. character() takes the keymap and group in force and hands them
 * to layoutCharacter(), which goes from key code to position name, to the keymap's own key, to its
 * symbol and last to UTF-8 text. A step that finds nothing ends the lookup, and character() then
 * answers from the US table, as it does without a connection or a keyboard map.
 */
#include "ProductServices/Keys/LiveKeyLabels.h"

#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

#include <array>
#include <string_view>
#include <utility>

#include "CaptureBar/Keys/AnsiKeyLabels.h"
#include "CaptureBar/Keys/KeyPositions.h"
#include "ProductServices/Keys/KeyboardMap.h"
#include "ProductServices/X11/X11Connection.h"

namespace quorvel {
namespace {

// What a dead key types when the next key is the space bar: its accent as a character of its own.
constexpr std::array<std::pair<xkb_keysym_t, std::string_view>, 13> spacingAccents{{
    {XKB_KEY_dead_grave, "`"},
    {XKB_KEY_dead_acute, "´"},
    {XKB_KEY_dead_circumflex, "^"},
    {XKB_KEY_dead_tilde, "~"},
    {XKB_KEY_dead_macron, "¯"},
    {XKB_KEY_dead_breve, "˘"},
    {XKB_KEY_dead_abovedot, "˙"},
    {XKB_KEY_dead_diaeresis, "¨"},
    {XKB_KEY_dead_abovering, "˚"},
    {XKB_KEY_dead_doubleacute, "˝"},
    {XKB_KEY_dead_caron, "ˇ"},
    {XKB_KEY_dead_cedilla, "¸"},
    {XKB_KEY_dead_ogonek, "˛"},
}};

}  // namespace

LiveKeyLabels::LiveKeyLabels(std::shared_ptr<X11Connection> connection) : connection_(std::move(connection)) {}

std::optional<std::string> LiveKeyLabels::character(std::uint32_t keyCode) const {
  if (connection_) {
    if (const auto keyboard = KeyboardMap::current(connection_->xcb())) {
      if (auto character = layoutCharacter(keyboard->keymap(), keyboard->group(), keyCode)) return character;
    }
  }
  return AnsiKeyLabels().character(keyCode);
}

std::optional<std::string> LiveKeyLabels::layoutCharacter(xkb_keymap* keymap, std::uint32_t group,
                                                          std::uint32_t keyCode) {
  const auto position = KeyPositions::positionName(keyCode);
  if (!position) return std::nullopt;
  // The copy gives the C call a terminated string, which lives until the call returns.
  const xkb_keycode_t key = xkb_keymap_key_by_name(keymap, std::string(*position).c_str());
  if (key == XKB_KEYCODE_INVALID) return std::nullopt;
  const xkb_keysym_t* symbols = nullptr;
  // Level 0 is the key without Shift. A key with no symbol there, or with several, has no single
  // label and counts as blank.
  if (xkb_keymap_key_get_syms_by_level(keymap, key, group, 0, &symbols) != 1) return std::nullopt;
  for (const auto& [dead, accent] : spacingAccents) {
    if (symbols[0] == dead) return std::string(accent);
  }
  std::array<char, 64> text{};
  // The length includes the closing zero, so "a" gives 2. A symbol without text gives 0 and a
  // buffer too small gives -1.
  if (xkb_keysym_to_utf8(symbols[0], text.data(), text.size()) <= 1) return std::nullopt;
  return std::string(text.data());
}

}  // namespace quorvel

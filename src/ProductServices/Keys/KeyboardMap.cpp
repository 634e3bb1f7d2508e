/*
 * Reads the core keyboard of an X display through xkbcommon and answers lookups from that
 * snapshot. current() fetches the keymap and layout group, then asks the core protocol which keys
 * sit on which modifier, since Alt, Super and NumLock have no fixed bit there. keycode() and
 * modifierMask() use the stored results without asking the server again, and answer nothing when a
 * combination cannot be expressed on this keyboard.
 */
#include "ProductServices/Keys/KeyboardMap.h"

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <span>
#include <string>

#include "CaptureBar/Keys/KeyPositions.h"
#include "ProductServices/X11/Xcb.h"

namespace quorvel {
namespace {

struct ContextRelease {
  void operator()(xkb_context* context) const { xkb_context_unref(context); }
};
struct StateRelease {
  void operator()(xkb_state* state) const { xkb_state_unref(state); }
};

// The key that types `keysym` in the first group and level.
std::optional<xkb_keycode_t> keyTyping(xkb_keymap* keymap, xkb_keysym_t keysym) {
  // Keys are tried in ascending order and the first match wins. A key without symbols reports a
  // count of 0 and yields an empty span.
  for (xkb_keycode_t key = xkb_keymap_min_keycode(keymap); key <= xkb_keymap_max_keycode(keymap); ++key) {
    const xkb_keysym_t* symbols = nullptr;
    const int count = xkb_keymap_key_get_syms_by_level(keymap, key, 0, 0, &symbols);
    for (const xkb_keysym_t symbol : std::span(symbols, count > 0 ? static_cast<std::size_t>(count) : 0)) {
      if (symbol == keysym) return key;
    }
  }
  return std::nullopt;
}

// The core modifier bit whose keys include the one typing `keysym`; 0 when none does.
std::uint16_t modifierBit(xkb_keymap* keymap, const xcb_get_modifier_mapping_reply_t& mapping, xkb_keysym_t keysym) {
  const auto key = keyTyping(keymap, keysym);
  if (!key) return 0;
  const xcb_keycode_t* keys = xcb_get_modifier_mapping_keycodes(&mapping);
  const int perModifier = mapping.keycodes_per_modifier;
  // The reply is a flat table of eight rows, one per modifier, each keycodes_per_modifier long.
  // With 4 keys per row, a match at index 12 is row 3, which gives the bit 1 << 3 = 8. Unused
  // slots hold 0, which is no valid X keycode and so matches nothing.
  for (int modifier = 0; modifier < 8; ++modifier) {
    for (int index = 0; index < perModifier; ++index) {
      if (keys[modifier * perModifier + index] == *key) return static_cast<std::uint16_t>(1U << modifier);
    }
  }
  return 0;
}

}  // namespace

void KeyboardMap::Release::operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }

KeyboardMap::~KeyboardMap() = default;
KeyboardMap::KeyboardMap(KeyboardMap&&) noexcept = default;
KeyboardMap& KeyboardMap::operator=(KeyboardMap&&) noexcept = default;

std::optional<KeyboardMap> KeyboardMap::current(xcb_connection_t* connection) {
  // This also announces the client to the keyboard extension, which has to happen before the other
  // xkb calls on this connection.
  if (xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                  XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr) == 0) {
    return std::nullopt;
  }
  // The keymap keeps its own reference to the context, so this one may be released on return.
  const std::unique_ptr<xkb_context, ContextRelease> context(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
  if (!context) return std::nullopt;
  const std::int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
  if (device < 0) return std::nullopt;
  KeyboardMap map;
  map.keymap_.reset(xkb_x11_keymap_new_from_device(context.get(), connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS));
  if (!map.keymap_) return std::nullopt;
  const std::unique_ptr<xkb_state, StateRelease> state(
      xkb_x11_state_new_from_device(map.keymap_.get(), connection, device));
  // Without a state the group stays 0, the first layout, and the map is still usable.
  if (state) map.group_ = xkb_state_serialize_layout(state.get(), XKB_STATE_LAYOUT_EFFECTIVE);

  const auto mapping = Xcb::answer<xcb_get_modifier_mapping_reply_t>(connection, xcb_get_modifier_mapping(connection),
                                                                     xcb_get_modifier_mapping_reply);
  // Without a reply the three masks stay 0: combinations with Shift and Control still work, while
  // those with Alt or Super get no mask.
  if (mapping.reply) {
    map.altMask_ = modifierBit(map.keymap_.get(), *mapping.reply, XKB_KEY_Alt_L);
    map.superMask_ = modifierBit(map.keymap_.get(), *mapping.reply, XKB_KEY_Super_L);
    map.numLockMask_ = modifierBit(map.keymap_.get(), *mapping.reply, XKB_KEY_Num_Lock);
  }
  return map;
}

std::optional<std::uint8_t> KeyboardMap::keycode(std::uint32_t keyCode) const {
  const auto position = KeyPositions::positionName(keyCode);
  if (!position) return std::nullopt;
  const xkb_keycode_t key = xkb_keymap_key_by_name(keymap_.get(), std::string(*position).c_str());
  // Core X requests carry a keycode in one byte, so a key numbered above 255 cannot be grabbed and
  // counts as absent.
  if (key == XKB_KEYCODE_INVALID || key > 255) return std::nullopt;
  return static_cast<std::uint8_t>(key);
}

std::optional<std::uint16_t> KeyboardMap::modifierMask(KeyCombination::Modifiers modifiers) const {
  using Modifiers = KeyCombination::Modifiers;
  std::uint16_t mask = 0;
  if (modifiers.contains(Modifiers::shift)) mask |= XCB_MOD_MASK_SHIFT;
  if (modifiers.contains(Modifiers::control)) mask |= XCB_MOD_MASK_CONTROL;
  if (modifiers.contains(Modifiers::option)) {
    // Leaving the missing modifier out instead would grab the key with fewer modifiers than the
    // shortcut asks for.
    if (altMask_ == 0) return std::nullopt;
    mask |= altMask_;
  }
  if (modifiers.contains(Modifiers::command)) {
    if (superMask_ == 0) return std::nullopt;
    mask |= superMask_;
  }
  return mask;
}

}  // namespace quorvel

/*
 * Translates a key number in two steps: the xkb keymap gives the name of the key's position, and
 * KeyPositions turns that name into the code. The keymap is fetched on the first call and kept in
 * a static, even when fetching failed, so later calls then go on answering none.
 */
#include "ProductUI/Widgets/Panels/ScanCodeKeys.h"

#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <memory>

#include "CaptureBar/Keys/KeyPositions.h"
#include "ProductUI/Widgets/Panels/QtX11.h"

namespace quorvel {
namespace {

struct ScanCodeKeymapRelease {
  void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
};
struct ScanCodeContextRelease {
  void operator()(xkb_context* context) const { xkb_context_unref(context); }
};

using ScanCodeKeymap = std::unique_ptr<xkb_keymap, ScanCodeKeymapRelease>;

// Key numbers and their position names belong to the keyboard, not to its layout: read once.
ScanCodeKeymap readScanCodeKeymap() {
  xcb_connection_t* xcb = QtX11::connection();
  // The extension has to be set up on this connection before the keyboard device can be asked for.
  if (xcb == nullptr ||
      xkb_x11_setup_xkb_extension(xcb, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                  XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr) == 0) {
    return nullptr;
  }
  const std::unique_ptr<xkb_context, ScanCodeContextRelease> context(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
  const std::int32_t device = xkb_x11_get_core_keyboard_device_id(xcb);
  if (!context || device < 0) return nullptr;
  // The keymap holds its own reference to the context, so the local one may be released on return.
  return ScanCodeKeymap(xkb_x11_keymap_new_from_device(context.get(), xcb, device, XKB_KEYMAP_COMPILE_NO_FLAGS));
}

}  // namespace

std::optional<std::uint32_t> keyCodeOfScanCode(std::uint32_t scanCode) {
  static const ScanCodeKeymap keymap = readScanCodeKeymap();
  if (!keymap) return std::nullopt;
  const char* position = xkb_keymap_key_get_name(keymap.get(), scanCode);
  if (position == nullptr) return std::nullopt;
  return KeyPositions::keyCode(position);
}

}  // namespace quorvel

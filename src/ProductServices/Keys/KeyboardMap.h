#pragma once
// The keyboard of an X display as the keyboard extension describes it at one moment: which key
// number sits at each position, which modifier bits Alt, Super and NumLock set, and the layout group
// in force. Read afresh whenever the mapping may have changed; never kept across a mapping change.
#include <cstdint>
#include <memory>
#include <optional>

#include "CaptureBar/Keys/KeyCombination.h"

struct xcb_connection_t;
struct xkb_keymap;

namespace quorvel {

class KeyboardMap {
 public:
  // The core keyboard's map; nothing when the server has no keyboard extension.
  static std::optional<KeyboardMap> current(xcb_connection_t* connection);

  ~KeyboardMap();
  KeyboardMap(KeyboardMap&&) noexcept;
  KeyboardMap& operator=(KeyboardMap&&) noexcept;

  // The display server's key number of an abstract key code; none for a key this keyboard lacks.
  std::optional<std::uint8_t> keycode(std::uint32_t keyCode) const;
  // The core modifier mask of a set of modifiers; none when Alt or Super is on no modifier bit.
  std::optional<std::uint16_t> modifierMask(KeyCombination::Modifiers modifiers) const;
  // The bit NumLock sets; 0 when no modifier holds it.
  std::uint16_t numLockMask() const { return numLockMask_; }
  xkb_keymap* keymap() const { return keymap_.get(); }
  std::uint32_t group() const { return group_; }

 private:
  struct Release {
    void operator()(xkb_keymap* keymap) const;
  };

  KeyboardMap() = default;

  std::unique_ptr<xkb_keymap, Release> keymap_;
  std::uint32_t group_ = 0;
  std::uint16_t altMask_ = 0;
  std::uint16_t superMask_ = 0;
  std::uint16_t numLockMask_ = 0;
};

}  // namespace quorvel

#pragma once
// The characters the keyboard layout in force prints on the keys, read from the display's keyboard
// map at every call, so that a layout switch shows at once. A dead key shows the accent it types
// alone; a key the layout leaves blank falls back on the US characters.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "CaptureBar/Keys/KeyLabelling.h"

struct xkb_keymap;

namespace quorvel {

class X11Connection;

class LiveKeyLabels final : public KeyLabelling {
 public:
  // Without a connection only the US characters are known.
  explicit LiveKeyLabels(std::shared_ptr<X11Connection> connection);

  std::optional<std::string> character(std::uint32_t keyCode) const override;

  // The character at the key's first level in a group of a keymap, without the US fallback.
  static std::optional<std::string> layoutCharacter(xkb_keymap* keymap, std::uint32_t group, std::uint32_t keyCode);

 private:
  std::shared_ptr<X11Connection> connection_;
};

}  // namespace quorvel

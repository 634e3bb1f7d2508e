#pragma once
// The characters of a US (ANSI) keyboard, unshifted: the labels to fall back on when the keyboard
// layout in use gives none.
#include "CaptureBar/Keys/KeyLabelling.h"

namespace quorvel {

class AnsiKeyLabels final : public KeyLabelling {
 public:
  // Letters in lower case; none for a key code the table does not hold.
  std::optional<std::string> character(std::uint32_t keyCode) const override;
};

}  // namespace quorvel

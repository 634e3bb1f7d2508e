#pragma once
// What the desktop asks of the interface's look: dark or light, increased contrast, reduced motion.
// Until the desktop tells otherwise: light, standard contrast, with motion.
#include "ProductUI/Models/Look/PaletteAppearance.h"

namespace quorvel {

struct DesktopAppearance {
  bool dark = false;
  bool increasedContrast = false;
  bool reduceMotion = false;
  bool operator==(const DesktopAppearance&) const = default;
};

namespace Palette {

// The palette's appearance for the desktop's settings: dark and high contrast classify it.
constexpr Appearance appearance(const DesktopAppearance& of) {
  return static_cast<Appearance>((of.increasedContrast ? 2 : 0) + (of.dark ? 1 : 0));
}

}  // namespace Palette
}  // namespace quorvel

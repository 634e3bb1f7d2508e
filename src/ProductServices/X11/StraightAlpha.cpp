/*
 * Undoes the premultiplication in place with rounding: colour 64 at alpha 128 becomes (64 * 255 +
 * 64) / 128 = 128.
 */
#include "ProductServices/X11/StraightAlpha.h"

#include <algorithm>

namespace quorvel::StraightAlpha {

void fromPremultiplied(std::span<std::uint8_t> bgra) {
  for (std::size_t at = 0; at + 3 < bgra.size(); at += 4) {
    const unsigned alpha = bgra[at + 3];
    if (alpha == 255) continue;
    for (std::size_t channel = 0; channel < 3; ++channel) {
      // A colour greater than its alpha would pass 255, hence the cap.
      bgra[at + channel] =
          alpha == 0 ? 0 : static_cast<std::uint8_t>(std::min(255u, (bgra[at + channel] * 255u + alpha / 2) / alpha));
    }
  }
}

}  // namespace quorvel::StraightAlpha

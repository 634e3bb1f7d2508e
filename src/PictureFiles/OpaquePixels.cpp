/*
 * Blends in place with whole-number arithmetic, leaving pixels that are already opaque untouched.
 */
#include "PictureFiles/OpaquePixels.h"

#include <cstddef>

namespace quorvel::OpaquePixels {

void composeOntoWhite(std::span<std::uint8_t> bgra) {
  for (std::size_t pixel = 0; pixel + 3 < bgra.size(); pixel += 4) {
    const unsigned alpha = bgra[pixel + 3];
    if (alpha == 255) continue;
    for (std::size_t channel = pixel; channel < pixel + 3; ++channel) {
      // The 127 rounds to the nearest value: black at alpha 128 gives 32512 / 255 = 127.
      bgra[channel] = static_cast<std::uint8_t>((bgra[channel] * alpha + 255 * (255 - alpha) + 127) / 255);
    }
    bgra[pixel + 3] = 255;
  }
}

}  // namespace quorvel::OpaquePixels

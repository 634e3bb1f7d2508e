#pragma once
// How bright one pixel looks, for telling pictures apart and for reading their text.
#include <cstdint>

namespace quorvel {

// In levels of 0...255, from the first three bytes of a BGRA pixel: BT.601 luma weights in 8-bit
// fixed point. They add up to 256, so white gives exactly 255.
inline std::uint8_t brightness(const std::uint8_t* bgra) {
  return static_cast<std::uint8_t>((29u * bgra[0] + 150u * bgra[1] + 77u * bgra[2]) >> 8);
}

}  // namespace quorvel

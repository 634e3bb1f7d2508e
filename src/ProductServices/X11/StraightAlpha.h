#pragma once
// The server keeps the pixels of 32-bit windows with premultiplied alpha; picture files want it
// straight.
#include <cstdint>
#include <span>

namespace quorvel::StraightAlpha {

// Divides each pixel's colour by its alpha; fully transparent pixels become transparent black.
void fromPremultiplied(std::span<std::uint8_t> bgra);

}  // namespace quorvel::StraightAlpha

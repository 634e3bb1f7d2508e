#pragma once
// The sRGB components a markup colour is drawn with, each 0 to 1.
#include <cstdint>

namespace quorvel {

struct MarkupInk {
  double red = 0;
  double green = 0;
  double blue = 0;

  // 0xRRGGBB; the top byte is ignored.
  static constexpr MarkupInk fromHex(std::uint32_t hex) {
    return {double((hex >> 16) & 0xFF) / 255.0, double((hex >> 8) & 0xFF) / 255.0, double(hex & 0xFF) / 255.0};
  }

  bool operator==(const MarkupInk&) const = default;
};

}  // namespace quorvel

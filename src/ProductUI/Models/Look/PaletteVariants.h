/*
 * Carries a token's colours for the four appearances as plain values and picks one colour, with
 * its opacity, by appearance.
 */
#pragma once
// One token's colours: an sRGB colour (0xRRGGBB) and an opacity for each appearance.
#include <cstdint>

#include "ProductUI/Models/Look/PaletteAppearance.h"

namespace quorvel::Palette {

struct ColorValue {
  std::uint32_t hex = 0;
  double alpha = 1;
  bool operator==(const ColorValue&) const = default;
};

// The palette fills this by position, so the order of the fields matters: four colours, then four
// opacities, both in the order of Appearance. Swapping two fields of one type would still compile.
struct Variants {
  std::uint32_t light = 0;
  std::uint32_t dark = 0;
  std::uint32_t highContrastLight = 0;
  std::uint32_t highContrastDark = 0;
  double lightAlpha = 1;
  double darkAlpha = 1;
  double highContrastLightAlpha = 1;
  double highContrastDarkAlpha = 1;

  constexpr ColorValue value(Appearance appearance) const {
    switch (appearance) {
      case Appearance::light:
        return {light, lightAlpha};
      case Appearance::dark:
        return {dark, darkAlpha};
      case Appearance::highContrastLight:
        return {highContrastLight, highContrastLightAlpha};
      case Appearance::highContrastDark:
        return {highContrastDark, highContrastDarkAlpha};
    }
    // Reached only by a value that names no enumerator, such as one cast from 4, which is then
    // drawn as light.
    return {light, lightAlpha};
  }

  bool operator==(const Variants&) const = default;
};

}  // namespace quorvel::Palette

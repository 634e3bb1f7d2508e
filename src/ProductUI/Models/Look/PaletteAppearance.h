#pragma once
// The four appearances the palette has a colour for. The raw value is 2 × high contrast + dark.
#include <array>
#include <cstdint>
#include <optional>

namespace quorvel::Palette {

enum class Appearance : std::uint8_t { light = 0, dark = 1, highContrastLight = 2, highContrastDark = 3 };

inline constexpr std::array<Appearance, 4> allAppearances{Appearance::light, Appearance::dark,
                                                          Appearance::highContrastLight, Appearance::highContrastDark};

constexpr int rawValue(Appearance appearance) { return static_cast<int>(appearance); }

constexpr std::optional<Appearance> appearanceFromRawValue(int raw) {
  if (raw < 0 || raw > 3) return std::nullopt;
  return static_cast<Appearance>(raw);
}

constexpr bool isDark(Appearance appearance) { return (rawValue(appearance) & 1) != 0; }
constexpr bool isHighContrast(Appearance appearance) { return (rawValue(appearance) & 2) != 0; }
// The same appearance without high contrast.
constexpr Appearance standard(Appearance appearance) {
  return isDark(appearance) ? Appearance::dark : Appearance::light;
}

}  // namespace quorvel::Palette

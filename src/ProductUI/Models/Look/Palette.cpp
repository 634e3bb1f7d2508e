/*
 * Looks colours up in constant tables, one of colours and one of opacities per appearance, all
 * indexed by a token's position. variants() gathers a token's row across the eight tables;
 * tintVariants() starts from that row and scales its opacities, and the two value functions pick
 * one appearance. Only colorValue() also asks for the adopted identity mark, so its answer for
 * `mark` can change between calls, while the other results depend on the arguments alone.
 */
#include "ProductUI/Models/Look/Palette.h"

#include <array>
#include <cstdint>

#include "ProductUI/Models/Look/PaletteIdentityMark.h"

namespace quorvel::Palette {
namespace {

using Colors = std::array<std::uint32_t, tokenCount>;
using Alphas = std::array<double, tokenCount>;

// Rows in token order: window, card, fill, hairline, textPrimary, textSecondary, textTertiary, accent,
// recording, recordingIndicator, error, warning, success, captureScrim, captureEdge, captureLine,
// captureInk, markupRed, markupOrange, markupYellow, markupGreen, markupBlue, markupBlack, markupWhite,
// mark, onMark, markEdge.
constexpr Colors lightColors{0xF4F4F6, 0xFFFFFF, 0xE6E6EB, 0xD8D8DE, 0x1C1C1F, 0x55555E, 0x666670, 0x3F5C9A, 0xB91C31,
                             0xD7281E, 0xB91C31, 0x855000, 0x136A45, 0x1F2430, 0x000000, 0xFFFFFF, 0x1F2430, 0xE5343A,
                             0xF28C1A, 0xFFD426, 0x2FA84F, 0x2F7FE6, 0x151517, 0xFFFFFF, 0xFFE45C, 0x1F2430, 0xE6C200};
constexpr Colors darkColors{0x1C1C1F, 0x2A2A2E, 0x3A3A40, 0xFFFFFF, 0xF2F2F5, 0xB4B4BE, 0xA2A2AD, 0x9DB8F2, 0xFF8B95,
                            0xFF5A4E, 0xFF8B95, 0xF5B45A, 0x62D3A0, 0x000000, 0x000000, 0xFFFFFF, 0x1F2430, 0xE5343A,
                            0xF28C1A, 0xFFD426, 0x2FA84F, 0x2F7FE6, 0x151517, 0xFFFFFF, 0xFFE45C, 0x1F2430, 0xFFE45C};
// A table with too few entries still compiles and ends in 0x000000, so a new token needs an entry
// at the same position in all four colour tables.
constexpr Colors highContrastLightColors{0xFFFFFF, 0xFFFFFF, 0xDADAE1, 0x76767F, 0x000000, 0x3A3A42, 0x4A4A53,
                                         0x2B4275, 0x92101F, 0xC00000, 0x92101F, 0x673D00, 0x0A5033, 0x000000,
                                         0x000000, 0xFFFFFF, 0x000000, 0xE5343A, 0xF28C1A, 0xFFD426, 0x2FA84F,
                                         0x2F7FE6, 0x151517, 0xFFFFFF, 0xFFE45C, 0x000000, 0x000000};
constexpr Colors highContrastDarkColors{0x121214, 0x222226, 0x3A3A40, 0xFFFFFF, 0xFFFFFF, 0xD8D8E0, 0xC4C4CE,
                                        0xBDD0FA, 0xFFB1B8, 0xFF7B70, 0xFFB1B8, 0xFFD08F, 0x8FE6BF, 0x000000,
                                        0x000000, 0xFFFFFF, 0x000000, 0xE5343A, 0xF28C1A, 0xFFD426, 0x2FA84F,
                                        0x2F7FE6, 0x151517, 0xFFFFFF, 0xFFE45C, 0x000000, 0xFFFFFF};

// Only the hairline and the capture scrim are translucent.
constexpr Alphas alphas(double hairline, double captureScrim) {
  Alphas result{};
  // Makes each token opaque first: the empty braces above leave zeros, which would make the tokens
  // not set below invisible.
  result.fill(1);
  result[index(Token::hairline)] = hairline;
  result[index(Token::captureScrim)] = captureScrim;
  return result;
}
constexpr Alphas lightAlphas = alphas(1, 0.4);
constexpr Alphas darkAlphas = alphas(0.12, 0.5);
constexpr Alphas highContrastLightAlphas = alphas(1, 0.6);
constexpr Alphas highContrastDarkAlphas = alphas(0.5, 0.6);

}  // namespace

Variants variants(Token token) {
  // A value cast from outside the enum falls back to row 0, `window`, rather than reading past the
  // tables.
  const std::size_t row = index(token) < tokenCount ? index(token) : 0;
  return Variants{lightColors[row], darkColors[row], highContrastLightColors[row], highContrastDarkColors[row],
                  lightAlphas[row], darkAlphas[row], highContrastLightAlphas[row], highContrastDarkAlphas[row]};
}

Variants tintVariants(Token token) {
  Variants tint = variants(token);
  // Multiplied, not replaced, so a translucent token gets a fainter tint: the dark hairline ends
  // at 0.12 × 0.16 = 0.0192, an opaque token in dark at 0.16.
  tint.lightAlpha *= tintOpacity(Appearance::light);
  tint.darkAlpha *= tintOpacity(Appearance::dark);
  tint.highContrastLightAlpha *= tintOpacity(Appearance::highContrastLight);
  tint.highContrastDarkAlpha *= tintOpacity(Appearance::highContrastDark);
  return tint;
}

ColorValue colorValue(Token token, Appearance appearance) {
  if (token == Token::mark) {
    // Opaque, like the table's own `mark`; with no adopted mark the table decides below.
    if (const auto adopted = identityMark()) return ColorValue{*adopted, 1};
  }
  return variants(token).value(appearance);
}

ColorValue tintValue(Token token, Appearance appearance) { return tintVariants(token).value(appearance); }

}  // namespace quorvel::Palette

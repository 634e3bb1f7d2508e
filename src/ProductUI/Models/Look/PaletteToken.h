#pragma once
// The interface's colour names. A view names a colour by its token, never by a value; the token's
// position in the list is its row in the palette's tables, and its raw value is its case name.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quorvel::Palette {

enum class Token : std::uint8_t {
  window,
  card,
  fill,
  hairline,
  textPrimary,
  textSecondary,
  textTertiary,
  accent,
  recording,
  recordingIndicator,
  error,
  warning,
  success,
  captureScrim,
  captureEdge,
  captureLine,
  captureInk,
  markupRed,
  markupOrange,
  markupYellow,
  markupGreen,
  markupBlue,
  markupBlack,
  markupWhite,
  mark,
  onMark,
  markEdge,
};

inline constexpr std::size_t tokenCount = 27;

constexpr std::size_t index(Token token) { return static_cast<std::size_t>(token); }

// Every token, in table order.
const std::array<Token, tokenCount>& allTokens();

std::string_view rawValue(Token token);
// Exact match, letter case and all.
std::optional<Token> tokenFromRawValue(std::string_view raw);

}  // namespace quorvel::Palette

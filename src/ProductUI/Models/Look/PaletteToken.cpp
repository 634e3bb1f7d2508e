/*
 * Maps tokens to their case names and back through one compile-time table, from which the ordered
 * token list is taken too. Compile-time checks tie that list to the enum, because index() serves
 * as the row number in the palette's colour tables. A new token therefore needs its enumerator, a
 * higher tokenCount and a row here at the matching place.
 */
#include "ProductUI/Models/Look/PaletteToken.h"

#include "QuorvelCore/RawValueTable.h"

namespace quorvel::Palette {
namespace {

constexpr auto rawValues = rawValueTable<Token>({
    {Token::window, "window"},
    {Token::card, "card"},
    {Token::fill, "fill"},
    {Token::hairline, "hairline"},
    {Token::textPrimary, "textPrimary"},
    {Token::textSecondary, "textSecondary"},
    {Token::textTertiary, "textTertiary"},
    {Token::accent, "accent"},
    {Token::recording, "recording"},
    {Token::recordingIndicator, "recordingIndicator"},
    {Token::error, "error"},
    {Token::warning, "warning"},
    {Token::success, "success"},
    {Token::captureScrim, "captureScrim"},
    {Token::captureEdge, "captureEdge"},
    {Token::captureLine, "captureLine"},
    {Token::captureInk, "captureInk"},
    {Token::markupRed, "markupRed"},
    {Token::markupOrange, "markupOrange"},
    {Token::markupYellow, "markupYellow"},
    {Token::markupGreen, "markupGreen"},
    {Token::markupBlue, "markupBlue"},
    {Token::markupBlack, "markupBlack"},
    {Token::markupWhite, "markupWhite"},
    {Token::mark, "mark"},
    {Token::onMark, "onMark"},
    {Token::markEdge, "markEdge"},
});

constexpr auto tokens = rawValues.values();
static_assert(tokens.size() == tokenCount);
// The size check alone would miss two swapped rows: with `card` listed before `window`, position 0
// would hold a token of index 1, and the build stops here.
static_assert(
    [] {
      for (std::size_t position = 0; position < tokens.size(); ++position) {
        if (index(tokens[position]) != position) return false;
      }
      return true;
    }(),
    "the raw-value table lists the tokens in table order");

}  // namespace

// The list has static storage, so the reference stays valid after the call.
const std::array<Token, tokenCount>& allTokens() { return tokens; }

std::string_view rawValue(Token token) { return rawValues.raw(token); }

std::optional<Token> tokenFromRawValue(std::string_view raw) { return rawValues.value(raw); }

}  // namespace quorvel::Palette

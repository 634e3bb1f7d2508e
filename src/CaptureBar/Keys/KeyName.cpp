/*
 * Finds the name to show for a key code by trying the named keys, then the function keys, then the
 * layout's character, and falls back to the bare code. The layout is not asked about a code that
 * either table holds.
 */
#include "CaptureBar/Keys/KeyName.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <utility>

#include "QuorvelCore/RawValueTable.h"
#include "QuorvelCore/Text/UnicodeText.h"

namespace quorvel {
namespace {

// Pairs of key code and F number. The codes follow no order, so KeyName::of searches the pairs: 96
// gives F5.
constexpr std::array<std::pair<std::uint32_t, int>, 20> functionKeys{{
    {122, 1},  {120, 2},  {99, 3},   {118, 4},  {96, 5},   {97, 6},   {98, 7},  {100, 8}, {101, 9}, {109, 10},
    {103, 11}, {111, 12}, {105, 13}, {107, 14}, {113, 15}, {106, 16}, {64, 17}, {79, 18}, {80, 19}, {90, 20},
}};

// The key codes the keyboard layer reports for the named keys.
constexpr auto namedKeyCodes = rawValueTable<NamedKey, std::uint32_t>({
    {NamedKey::space, 49},
    {NamedKey::returnKey, 36},
    {NamedKey::enter, 76},
    {NamedKey::tab, 48},
    {NamedKey::deleteKey, 51},
    {NamedKey::forwardDelete, 117},
    {NamedKey::escape, 53},
    {NamedKey::home, 115},
    {NamedKey::end, 119},
    {NamedKey::pageUp, 116},
    {NamedKey::pageDown, 121},
    {NamedKey::leftArrow, 123},
    {NamedKey::rightArrow, 124},
    {NamedKey::upArrow, 126},
    {NamedKey::downArrow, 125},
    {NamedKey::print, 108},
});

// Control and format characters (general categories Cc and Cf); a malformed sequence counts as one.
bool isControl(char32_t scalar) {
  // Decided before the ICU lookup, so that a malformed sequence is never passed to it as a
  // character.
  if (scalar >= UnicodeText::malformed) return true;
  const auto category = u_charType(static_cast<UChar32>(scalar));
  return category == U_CONTROL_CHAR || category == U_FORMAT_CHAR;
}

}  // namespace

std::uint32_t keyCode(NamedKey key) { return namedKeyCodes.raw(key); }

KeyName KeyName::of(std::uint32_t code, const KeyLabelling& labels) {
  if (const auto key = namedKeyCodes.value(code)) return {Named{*key}};
  for (const auto& [functionCode, number] : functionKeys) {
    if (functionCode == code) return {Function{number}};
  }
  // `answer` keeps the characters alive for the view `text`. A key without a label becomes empty
  // text and ends as Unknown, like a blank one.
  const std::string answer = labels.character(code).value_or("");
  const std::string_view text = UnicodeText::trimmed(answer, UnicodeText::isWhiteSpace);
  const auto scalars = UnicodeText::scalars(text);
  // The empty test is needed because any_of is false for an empty range. One control character
  // anywhere rejects the whole label.
  if (scalars.empty() ||
      std::any_of(scalars.begin(), scalars.end(), [](const UnicodeText::Scalar& s) { return isControl(s.value); })) {
    return {Unknown{code}};
  }
  return {Character{UnicodeText::upperCased(text)}};
}

}  // namespace quorvel

#include "CaptureBar/Keys/KeyName.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <utility>

#include "QuorvelCore/UnicodeText.h"

namespace quorvel {
namespace {

constexpr std::array<std::pair<std::uint32_t, int>, 20> functionKeys{{
    {122, 1},  {120, 2},  {99, 3},   {118, 4},  {96, 5},   {97, 6},   {98, 7},  {100, 8}, {101, 9}, {109, 10},
    {103, 11}, {111, 12}, {105, 13}, {107, 14}, {113, 15}, {106, 16}, {64, 17}, {79, 18}, {80, 19}, {90, 20},
}};

// Control and format characters (general categories Cc and Cf); a malformed sequence counts as one.
bool isControl(char32_t scalar) {
  if (scalar >= UnicodeText::malformed) return true;
  const auto category = u_charType(static_cast<UChar32>(scalar));
  return category == U_CONTROL_CHAR || category == U_FORMAT_CHAR;
}

}  // namespace

std::string_view toString(NamedKey key) {
  switch (key) {
    case NamedKey::space:
      return "space";
    case NamedKey::returnKey:
      return "return";
    case NamedKey::enter:
      return "enter";
    case NamedKey::tab:
      return "tab";
    case NamedKey::deleteKey:
      return "delete";
    case NamedKey::forwardDelete:
      return "forwardDelete";
    case NamedKey::escape:
      return "escape";
    case NamedKey::home:
      return "home";
    case NamedKey::end:
      return "end";
    case NamedKey::pageUp:
      return "pageUp";
    case NamedKey::pageDown:
      return "pageDown";
    case NamedKey::leftArrow:
      return "leftArrow";
    case NamedKey::rightArrow:
      return "rightArrow";
    case NamedKey::upArrow:
      return "upArrow";
    case NamedKey::downArrow:
      return "downArrow";
  }
  return "space";
}

std::uint32_t keyCode(NamedKey key) {
  switch (key) {
    case NamedKey::space:
      return 49;
    case NamedKey::returnKey:
      return 36;
    case NamedKey::enter:
      return 76;
    case NamedKey::tab:
      return 48;
    case NamedKey::deleteKey:
      return 51;
    case NamedKey::forwardDelete:
      return 117;
    case NamedKey::escape:
      return 53;
    case NamedKey::home:
      return 115;
    case NamedKey::end:
      return 119;
    case NamedKey::pageUp:
      return 116;
    case NamedKey::pageDown:
      return 121;
    case NamedKey::leftArrow:
      return 123;
    case NamedKey::rightArrow:
      return 124;
    case NamedKey::upArrow:
      return 126;
    case NamedKey::downArrow:
      return 125;
  }
  return 49;
}

KeyName KeyName::of(std::uint32_t code, const KeyLabelling& labels) {
  for (NamedKey key : allNamedKeys) {
    if (keyCode(key) == code) return {Named{key}};
  }
  for (const auto& [functionCode, number] : functionKeys) {
    if (functionCode == code) return {Function{number}};
  }
  const std::string answer = labels.character(code).value_or("");
  const std::string_view text = UnicodeText::trimmed(answer, UnicodeText::isWhiteSpace);
  const auto scalars = UnicodeText::scalars(text);
  if (scalars.empty() ||
      std::any_of(scalars.begin(), scalars.end(), [](const UnicodeText::Scalar& s) { return isControl(s.value); })) {
    return {Unknown{code}};
  }
  return {Character{UnicodeText::upperCased(text)}};
}

}  // namespace quorvel

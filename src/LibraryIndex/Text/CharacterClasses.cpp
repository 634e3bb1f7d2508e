/*
 * Classifies characters by looking up their Unicode scalars in ICU and UnicodeText. White space
 * and word tests look at the first scalar alone, through firstScalar, while the control test needs
 * every scalar to pass. Empty or malformed input belongs to no class.
 */
#include "LibraryIndex/Text/CharacterClasses.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <optional>

#include "QuorvelCore/Text/UnicodeText.h"

namespace quorvel::CharacterClasses {
namespace {

std::optional<char32_t> firstScalar(std::string_view character) {
  const auto scalars = UnicodeText::scalars(character);
  if (scalars.empty() || scalars.front().value == UnicodeText::malformed) return std::nullopt;
  return scalars.front().value;
}

}  // namespace

bool isControl(char32_t scalar) {
  return scalar != UnicodeText::malformed && u_charType(static_cast<UChar32>(scalar)) == U_CONTROL_CHAR;
}

bool isWhiteSpace(std::string_view character) {
  const auto first = firstScalar(character);
  return first && UnicodeText::isWhiteSpace(*first);
}

bool isAllControls(std::string_view character) {
  const auto scalars = UnicodeText::scalars(character);
  // The emptiness test is needed because all_of is true for no scalars. A carriage return with
  // line feed, one character of two scalars, passes.
  return !scalars.empty() &&
         std::ranges::all_of(scalars, [](const UnicodeText::Scalar& scalar) { return isControl(scalar.value); });
}

bool isWordCharacter(std::string_view character) {
  const auto first = firstScalar(character);
  if (!first) return false;
  const auto scalar = static_cast<UChar32>(*first);
  // The numeric type covers more than decimal digits: "½" counts, a hyphen does not.
  return u_hasBinaryProperty(scalar, UCHAR_ALPHABETIC) != 0 ||
         u_getIntPropertyValue(scalar, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

}  // namespace quorvel::CharacterClasses

#pragma once
// The Unicode classes that the library's text rules sort characters and scalars by.
#include <string_view>

namespace quorvel::CharacterClasses {

// General category Cc: C0 and C1 controls, line feed and tab included.
bool isControl(char32_t scalar);

// A user-perceived character (one extended grapheme cluster, as UTF-8) whose first scalar has the
// White_Space property.
bool isWhiteSpace(std::string_view character);
// A character whose scalars are all controls.
bool isAllControls(std::string_view character);
// A character whose first scalar is alphabetic or has a numeric type: one that can carry a search word.
bool isWordCharacter(std::string_view character);

}  // namespace quorvel::CharacterClasses

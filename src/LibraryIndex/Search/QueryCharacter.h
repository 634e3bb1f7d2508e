#pragma once
// Whether one character a person typed into a search can belong to a word. The query reader treats a
// character as a separator when it is white space or when this says it holds nothing but controls.
#include <string_view>

namespace quorvel {

// Takes one user-perceived character as UTF-8. True when at least one of its scalars is not a control
// character (general category Cc; format characters such as U+200B do count as non-control). A
// malformed sequence reads as U+FFFD, which is no control. False for empty text.
bool hasNonControlScalar(std::string_view character);

}  // namespace quorvel

#pragma once
// Vetting text that comes from outside before it is stored, shown or compared. Texts are UTF-8; an
// ill-formed byte sequence is read as U+FFFD. "White space" below means the Unicode space separators,
// line and paragraph separators, U+0009 to U+000D and U+0085.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Tidying texts at the seams where they enter the system.
namespace quorvel::SeamText {

// The text without white space at both ends; nothing when that leaves nothing.
std::optional<std::string> trimmed(std::optional<std::string_view> text);

// A form for comparing texts loosely: letter case, diacritics and full or half width folded away, runs
// of white space made one space, none at the ends.
std::string folded(std::string_view text);

// A two-letter country code ("A" to "Z" after trimming and upper-casing), or nothing.
std::optional<std::string> countryCode(std::string_view text);

}  // namespace quorvel::SeamText

// Turning arbitrary text into a bounded, single-line text that is safe to display.
namespace quorvel::UntrustedText {

inline constexpr std::size_t maximumUTF8Bytes = 1024;
inline constexpr std::size_t maximumScannedScalars = 16384;

// Line breaks and tabs become spaces; controls and bidirectional controls are dropped. A text cut at
// `maximumBytes` or at `maximumScannedScalars` scalars also loses its last character, which the cut may
// have split; white space at both ends goes. Nothing when nothing is left.
std::optional<std::string> clean(std::string_view text, std::size_t maximumBytes = maximumUTF8Bytes);

// U+061C, U+200E, U+200F, U+202A to U+202E and U+2066 to U+2069.
bool isBidiControl(char32_t scalar);

}  // namespace quorvel::UntrustedText

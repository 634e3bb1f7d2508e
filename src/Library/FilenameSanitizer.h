#pragma once
// Turns any text (a window title, an application name, a rendered template component) into one safe
// file or folder name: never "/" or NUL, never "." or "..", no character that file systems or shares
// refuse, no invisible direction controls, no leading dot that would hide the file, no trailing dot
// or space, no Windows device name, and a length that fits a number of UTF-8 bytes without splitting
// a character. Pure, thread-safe, and never fails.
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "Library/SanitizationPolicy.h"

namespace quorvel::FilenameSanitizer {

// Stands in for every replaced scalar, every empty result and every guard prefix.
inline constexpr std::string_view replacement = "_";
inline constexpr int defaultMaximumUTF8Bytes = 255;
// Refused by Windows and common network shares; avoided under the portable policy.
inline constexpr std::u32string_view portableForbiddenCharacters = U"\\*?\"<>|";
// The 30 upper-case names Windows reserves for devices, whatever extension follows them.
const std::set<std::string, std::less<>>& windowsDeviceNames();

// A non-empty safe name for the stem `name`; with an extension that survives cleaning, the result is
// the stem, ".", and the cleaned extension. The stem gets the byte budget the extension leaves (at
// least one byte); the extension is never shortened. An extension already inside `name` is ordinary text.
std::string sanitize(std::string_view name, SanitizationPolicy policy, int maxUTF8Bytes = defaultMaximumUTF8Bytes,
                     std::optional<std::string_view> keepingExtension = std::nullopt);

// Whether the part before the first "." (trailing spaces removed, upper-cased) is a reserved device name.
bool isWindowsDeviceName(std::string_view name);

// The steps `sanitize` is made of, for callers that need one of them alone.

// Controls, "/", ":", DEL and the C1 controls, and unassigned scalars under both policies; the portable
// characters too under `portable`. Values that are no Unicode scalar are forbidden.
bool isForbidden(char32_t scalar, SanitizationPolicy policy);
// Drops direction controls, turns white space into single spaces (trimmed at both ends), replaces
// forbidden scalars and malformed UTF-8 by "_", and composes to normal form C.
std::string cleaned(std::string_view text, SanitizationPolicy policy);
// Like `cleaned`, without leading dots, spaces, or trailing dots; inner dots and letter case stay.
std::string cleanedExtension(std::string_view text, SanitizationPolicy policy);
std::string trimmingTrailingDotsAndSpaces(std::string_view text);
// The longest prefix of whole characters within `maxUTF8Bytes`; the text itself when it fits.
std::string truncated(std::string_view text, int maxUTF8Bytes);

}  // namespace quorvel::FilenameSanitizer

/*
 * Turns arbitrary text into one file or folder name. `sanitize` cleans the extension first,
 * because its length decides how many bytes the stem may take, then cleans the stem and repeats
 * trimming, the device-name guard and cutting until the text is stable. The extension is joined on
 * last. The functions share nothing but a constant table built on first use.
 */
#include "Library/FilenameSanitizer.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "QuorvelCore/Text/GraphemeText.h"
#include "QuorvelCore/Text/UnicodeText.h"

namespace quorvel::FilenameSanitizer {
namespace {

// Invisible scalars that reorder how a name reads, so that "exe.txt" can show as "txt.exe".
bool isDirectionControl(char32_t scalar) {
  return scalar == 0x200E || scalar == 0x200F || scalar == 0x061C || (scalar >= 0x202A && scalar <= 0x202E) ||
         (scalar >= 0x2066 && scalar <= 0x2069);
}

bool isUnicodeScalar(char32_t value) { return value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF); }

// Bounds the repetition in `sanitize`, so it ends even if the text never settled.
constexpr int passLimit = 8;

}  // namespace

// Entries must be upper-case and in normal form C, because `isWindowsDeviceName` brings a name
// into that form before looking it up.
const std::set<std::string, std::less<>>& windowsDeviceNames() {
  static const std::set<std::string, std::less<>> names = [] {
    std::set<std::string, std::less<>> made = {"CON", "PRN", "AUX", "NUL"};
    for (const char* stem : {"COM", "LPT"}) {
      for (const char* suffix : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "\u00B9", "\u00B2", "\u00B3"}) {
        made.insert(std::string(stem) + suffix);
      }
    }
    return made;
  }();
  return names;
}

bool isForbidden(char32_t scalar, SanitizationPolicy policy) {
  if (scalar <= 0x1F || scalar == U'/' || scalar == U':' || (scalar >= 0x7F && scalar <= 0x9F)) return true;
  // The scalar test comes first so that `isUnassigned` is asked only about real scalars, never
  // about a surrogate or a value above 0x10FFFF.
  if (!isUnicodeScalar(scalar) || UnicodeText::isUnassigned(scalar)) return true;
  if (policy == SanitizationPolicy::lenient) return false;
  return portableForbiddenCharacters.find(scalar) != std::u32string_view::npos;
}

std::string cleaned(std::string_view text, SanitizationPolicy policy) {
  std::string replaced;
  replaced.reserve(text.size());
  for (const UnicodeText::Scalar& scalar : UnicodeText::scalars(text)) {
    if (isDirectionControl(scalar.value)) continue;
    // White space must be tested before forbidden scalars: a tab is also a control and would
    // become "_" instead of a space. So "a", a tab, ":" and "b" give "a _b".
    if (UnicodeText::isWhiteSpace(scalar.value)) {
      replaced += ' ';
    } else if (isForbidden(scalar.value, policy)) {
      replaced += replacement;
    } else {
      replaced += scalar.bytes;
    }
  }
  // Composing comes before the split into characters, and the later byte limit therefore counts
  // the composed form.
  const std::string composed = UnicodeText::normalizedC(replaced);

  // Split at space characters and join the non-empty pieces with one space. A space that carries a
  // combining mark is a character of its own and stays.
  std::string joined;
  joined.reserve(composed.size());
  bool spacePending = false;
  for (std::string_view character : GraphemeText::characters(composed)) {
    if (character == " ") {
      // A space is only remembered here and written when another character follows. Leading spaces
      // find `joined` empty and trailing ones are never written, so " a  b " becomes "a b".
      spacePending = !joined.empty();
      continue;
    }
    if (spacePending) joined += ' ';
    spacePending = false;
    joined += character;
  }
  return joined;
}

std::string trimmingTrailingDotsAndSpaces(std::string_view text) {
  const std::vector<std::string_view> characters = GraphemeText::characters(text);
  // Only the first byte of a character is compared, so a trailing dot or space that carries a
  // combining mark is removed as well.
  std::size_t kept = characters.size();
  while (kept > 0 && (characters[kept - 1].front() == '.' || characters[kept - 1].front() == ' ')) --kept;
  if (kept == 0) return {};
  const std::string_view last = characters[kept - 1];
  return std::string(text.substr(0, static_cast<std::size_t>(last.data() + last.size() - text.data())));
}

bool isWindowsDeviceName(std::string_view name) {
  // Without a dot the whole name is the base. "con .txt" gives "con ", then "con", and matches as
  // "CON".
  std::string_view base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  const std::string upper = UnicodeText::normalizedC(UnicodeText::upperCased(base));
  return windowsDeviceNames().contains(upper);
}

std::string truncated(std::string_view text, int maxUTF8Bytes) {
  // A negative limit counts as 0, because the cast would otherwise make it huge.
  return GraphemeText::prefixWithinBytes(text, static_cast<std::size_t>(std::max(maxUTF8Bytes, 0)));
}

std::string cleanedExtension(std::string_view text, SanitizationPolicy policy) {
  // Text made of dots alone finds no other character; the minimum then gives its size, and the
  // rest is empty.
  const std::size_t firstNonDot = std::min(text.find_first_not_of('.'), text.size());
  std::string extension = cleaned(text.substr(firstNonDot), policy);
  // Spaces go before the trailing dots are trimmed; "mp3 ." becomes "mp3." and then "mp3".
  std::erase(extension, ' ');
  return trimmingTrailingDotsAndSpaces(extension);
}

std::string sanitize(std::string_view name, SanitizationPolicy policy, int maxUTF8Bytes,
                     std::optional<std::string_view> keepingExtension) {
  const std::string extension = keepingExtension ? cleanedExtension(*keepingExtension, policy) : std::string();
  std::int64_t budget = maxUTF8Bytes;
  if (!extension.empty()) budget -= static_cast<std::int64_t>(extension.size()) + 1;
  // With a limit of 255 and "mp3", the dot and extension take 4 bytes and the stem may use 251.
  // The floor of 1 keeps a stem even when the extension uses up the limit, and the whole name can
  // then exceed it.
  const int stemBudget = static_cast<int>(std::max<std::int64_t>(budget, 1));

  std::string stem = cleaned(name, policy);
  // ".hidden" becomes "_hidden". For ".." this gives "_.", which the trimming below reduces to
  // "_".
  if (stem.starts_with('.')) stem.replace(0, 1, replacement);

  // Cutting can expose a trailing dot or space and the device-name guard lengthens the text, so the
  // steps repeat until nothing changes; a second pass normally settles it.
  std::string current = std::move(stem);
  for (int pass = 0; pass < passLimit; ++pass) {
    std::string candidate = trimmingTrailingDotsAndSpaces(current);
    if (candidate.empty()) candidate = replacement;
    if (policy == SanitizationPolicy::portable && isWindowsDeviceName(candidate)) {
      candidate.insert(0, replacement);
    }
    // Cutting can create a device name: with 3 bytes, "CONX" is cut to "CON", the next pass makes
    // "_CON" and cuts it to "_CO", and the pass after that changes nothing and stops.
    std::string cut = truncated(candidate, stemBudget);
    if (cut == current) break;
    current = std::move(cut);
  }
  // Only a budget smaller than the first character can cut everything away in the last pass.
  if (current.empty()) current = replacement;
  // Adding the extension after the guard cannot create a device name, since only the part before
  // the first dot counts.
  return extension.empty() ? current : current + "." + extension;
}

}  // namespace quorvel::FilenameSanitizer

/*
 * Trims, folds and cleans UTF-8 text from outside. Trimming works on views of the original bytes,
 * while folding and country codes go through ICU's UTF-16 strings and back. Cleaning instead walks
 * the bytes one scalar at a time, so that it can stop at its limits, and leaves the last cut to
 * GraphemeText. These functions share one notion of white space and keep no state of their own.
 */
#include "QuorvelCore/Text/TextChecks.h"

#include "QuorvelCore/Text/GraphemeText.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace quorvel {
namespace {

constexpr UChar32 replacementCharacter = 0xFFFD;

bool isWhiteSpaceOrLineBreak(UChar32 scalar) {
  if ((scalar >= 0x09 && scalar <= 0x0D) || scalar == 0x85) return true;
  const auto type = u_charType(scalar);
  return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

// Returns a view into the text, so the text must outlive it. An ill-formed sequence is not white
// space and ends the trimming on its side.
std::string_view trimmedView(std::string_view text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t start = 0;
  while (start < length) {
    int32_t next = start;
    UChar32 scalar = 0;
    U8_NEXT(bytes, next, length, scalar);
    if (!isWhiteSpaceOrLineBreak(scalar)) break;
    start = next;
  }
  int32_t end = length;
  while (end > start) {
    int32_t previous = end;
    UChar32 scalar = 0;
    // Passing start as the lower bound keeps the backward step out of what the first loop has
    // already trimmed.
    U8_PREV(bytes, start, previous, scalar);
    if (!isWhiteSpaceOrLineBreak(scalar)) break;
    end = previous;
  }
  return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

icu::UnicodeString unicode(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string utf8(const icu::UnicodeString& text) {
  std::string result;
  text.toUTF8String(result);
  return result;
}

// Full-width and half-width forms replaced by their ordinary forms.
icu::UnicodeString widthFolded(const icu::UnicodeString& text) {
  // Without the normalisation data the text comes back unchanged.
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
  if (U_FAILURE(status)) return text;
  icu::UnicodeString result;
  for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
    const UChar32 scalar = text.char32At(i);
    const auto decomposition = u_getIntPropertyValue(scalar, UCHAR_DECOMPOSITION_TYPE);
    icu::UnicodeString ordinary;
    // Only wide and narrow forms are replaced: U+FF21 becomes "A", while a superscript two, which
    // full NFKC would turn into "2", stays.
    if ((decomposition == U_DT_WIDE || decomposition == U_DT_NARROW) && nfkc->getRawDecomposition(scalar, ordinary)) {
      result += ordinary;
    } else {
      result += scalar;
    }
  }
  return result;
}

// Works on decomposed text: a precomposed "é" is a letter and would pass whole, so folded
// decomposes first.
icu::UnicodeString withoutNonspacingMarks(const icu::UnicodeString& text) {
  icu::UnicodeString result;
  for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
    const UChar32 scalar = text.char32At(i);
    if (u_charType(scalar) != U_NON_SPACING_MARK) result += scalar;
  }
  return result;
}

// The macro writes unchecked, so the scalar must be a valid one; clean replaces the negative value
// of an ill-formed sequence before it calls this.
void appendUtf8(std::string& text, UChar32 scalar) {
  uint8_t bytes[U8_MAX_LENGTH];
  int32_t length = 0;
  U8_APPEND_UNSAFE(bytes, length, scalar);
  text.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
}

bool becomesSpace(UChar32 scalar) {
  return (scalar >= 0x09 && scalar <= 0x0D) || scalar == 0x85 || scalar == 0x2028 || scalar == 0x2029;
}

}  // namespace

std::optional<std::string> SeamText::trimmed(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  const auto result = trimmedView(*text);
  if (result.empty()) return std::nullopt;
  return std::string(result);
}

std::string SeamText::folded(std::string_view text) {
  // Width first, so that full-width capitals fold as well; accents go after canonical decomposition,
  // so that precomposed letters lose theirs too.
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  icu::UnicodeString folding = widthFolded(unicode(text)).foldCase(U_FOLD_CASE_DEFAULT);
  // The status is shared, so failing to get either normalizer skips both normalisations, while
  // case folding and the white space step still apply.
  if (U_SUCCESS(status)) folding = nfd->normalize(folding, status);
  folding = withoutNonspacingMarks(folding);
  // Composing again rejoins what decomposition split but the mark removal left, such as Hangul
  // syllables.
  if (U_SUCCESS(status)) folding = nfc->normalize(folding, status);

  std::string result;
  bool pendingSpace = false;
  for (int32_t i = 0; i < folding.length(); i = folding.moveIndex32(i, 1)) {
    const UChar32 scalar = folding.char32At(i);
    if (isWhiteSpaceOrLineBreak(scalar)) {
      // A space is written only once another scalar follows, and not before the first one, so "  A
      // \t É " folds to "a e".
      pendingSpace = !result.empty();
      continue;
    }
    if (pendingSpace) result += ' ';
    pendingSpace = false;
    appendUtf8(result, scalar);
  }
  return result;
}

std::optional<std::string> SeamText::countryCode(std::string_view text) {
  icu::UnicodeString upper = unicode(trimmedView(text));
  // With the root locale "i" becomes "I"; Turkish rules would give a dotted capital outside "A" to
  // "Z".
  upper.toUpper(icu::Locale::getRoot());
  if (upper.countChar32() != 2) return std::nullopt;
  for (int32_t i = 0; i < upper.length(); ++i) {
    if (upper[i] < u'A' || upper[i] > u'Z') return std::nullopt;
  }
  return utf8(upper);
}

std::optional<std::string> UntrustedText::clean(std::string_view text, std::size_t maximumBytes) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  std::string result;
  bool cut = false;
  std::size_t scanned = 0;
  for (int32_t i = 0; i < length;) {
    // Dropped scalars count as well, so a long run of controls cannot keep the loop going while
    // the result stays short.
    if (scanned == maximumScannedScalars) {
      cut = true;
      break;
    }
    UChar32 scalar = 0;
    U8_NEXT(bytes, i, length, scalar);
    ++scanned;
    if (scalar < 0) scalar = replacementCharacter;
    // This test must come before the control test: tab and line feed are controls too, and
    // dropping them would join "a\tb" into "ab".
    if (becomesSpace(scalar)) {
      scalar = ' ';
    } else if (isBidiControl(static_cast<char32_t>(scalar)) || u_charType(scalar) == U_CONTROL_CHAR) {
      // Bidirectional controls need their own test because their category is format, not control.
      // Other format characters stay, among them the zero-width joiner that emoji sequences use.
      continue;
    }
    if (result.size() + static_cast<std::size_t>(U8_LENGTH(scalar)) > maximumBytes) {
      cut = true;
      break;
    }
    appendUtf8(result, scalar);
  }
  // With maximumBytes 4, "cafe" followed by U+0301 stops before the accent, and removing the last
  // character gives "caf" rather than a changed letter. The test for emptiness keeps the count
  // from going below zero.
  if (cut && !result.empty()) {
    result = GraphemeText::prefixOfCharacters(result, GraphemeText::count(result) - 1);
  }
  // Trimming comes last, since the cut and the dropped controls can leave white space at the ends.
  const auto kept = trimmedView(result);
  if (kept.empty()) return std::nullopt;
  return std::string(kept);
}

bool UntrustedText::isBidiControl(char32_t scalar) {
  return scalar == 0x061C || scalar == 0x200E || scalar == 0x200F || (scalar >= 0x202A && scalar <= 0x202E) ||
         (scalar >= 0x2066 && scalar <= 0x2069);
}

}  // namespace quorvel

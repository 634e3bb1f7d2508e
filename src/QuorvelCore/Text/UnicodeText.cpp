/*
 * Splits UTF-8 into scalars, classifies them, and normalises or changes the case of whole texts.
 * Trimming and repair build on the scalar list, whose entries keep views of their source bytes, so
 * malformed input can be kept or replaced exactly. Normalising and case mapping go through ICU
 * strings instead, where malformed input is replaced on the way in.
 */
#include "QuorvelCore/Text/UnicodeText.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace quorvel::UnicodeText {

std::vector<Scalar> scalars(std::string_view utf8) {
  std::vector<Scalar> result;
  // A scalar takes at least one byte, so the byte count is an upper bound and the list does not
  // grow again.
  result.reserve(utf8.size());
  const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
  const auto length = static_cast<int64_t>(utf8.size());
  int64_t offset = 0;
  while (offset < length) {
    const int64_t start = offset;
    UChar32 scalar = 0;
    U8_NEXT(bytes, offset, length, scalar);
    // The entries point into utf8, which must outlive the list.
    result.push_back({scalar < 0 ? malformed : static_cast<char32_t>(scalar),
                      utf8.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(offset - start))});
  }
  return result;
}

// The range test keeps the malformed marker, which is no code point, away from ICU; the predicates
// below do the same.
bool isWhiteSpace(char32_t scalar) { return scalar < malformed && u_isUWhiteSpace(static_cast<UChar32>(scalar)); }

bool isSpaceOrTab(char32_t scalar) {
  return scalar == U'\t' || (scalar < malformed && u_charType(static_cast<UChar32>(scalar)) == U_SPACE_SEPARATOR);
}

bool isLetterOrNumber(char32_t scalar) {
  if (scalar >= malformed) return false;
  const auto value = static_cast<UChar32>(scalar);
  // The numeric type adds what is not alphabetic, such as "½" and the plain digits.
  return u_hasBinaryProperty(value, UCHAR_ALPHABETIC) || u_getIntPropertyValue(value, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool isUnassigned(char32_t scalar) {
  return scalar < malformed && u_charType(static_cast<UChar32>(scalar)) == U_UNASSIGNED;
}

std::string normalizedC(std::string_view utf8) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  const icu::UnicodeString text =
      icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  icu::UnicodeString normalized;
  if (U_SUCCESS(status)) normalized = nfc->normalize(text, status);
  // The normalisation data ships inside ICU itself; should it still fail, the text stays as read.
  if (U_FAILURE(status)) normalized = text;
  std::string result;
  normalized.toUTF8String(result);
  return result;
}

std::string upperCased(std::string_view utf8) {
  icu::UnicodeString text =
      icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  // The mapping can change the length: "ß" becomes "SS".
  text.toUpper(icu::Locale::getRoot());
  std::string result;
  text.toUTF8String(result);
  return result;
}

std::string lowerCased(std::string_view utf8) {
  icu::UnicodeString text =
      icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  text.toLower(icu::Locale::getRoot());
  std::string result;
  text.toUTF8String(result);
  return result;
}

std::string_view trimmed(std::string_view utf8, bool (*drop)(char32_t)) {
  // The drop function also sees the malformed marker. With isWhiteSpace, which is false for it,
  // trimming stops at a malformed sequence and keeps its bytes.
  const std::vector<Scalar> all = scalars(utf8);
  std::size_t first = 0;
  std::size_t last = all.size();
  while (first < last && drop(all[first].value)) ++first;
  while (last > first && drop(all[last - 1].value)) --last;
  // When everything is dropped there is no last entry to measure from, so an empty view is
  // returned here.
  if (first == last) return utf8.substr(0, 0);
  // Entries are views into utf8, so pointer differences give byte offsets.
  const auto begin = static_cast<std::size_t>(all[first].bytes.data() - utf8.data());
  const auto end = static_cast<std::size_t>(all[last - 1].bytes.data() + all[last - 1].bytes.size() - utf8.data());
  return utf8.substr(begin, end - begin);
}

std::string repairedUtf8(std::string_view utf8) {
  std::string repaired;
  // Only a first estimate: a single bad byte grows to the three bytes of U+FFFD.
  repaired.reserve(utf8.size());
  for (const Scalar& scalar : scalars(utf8)) repaired += scalar.value == malformed ? "\uFFFD" : scalar.bytes;
  return repaired;
}

}  // namespace quorvel::UnicodeText

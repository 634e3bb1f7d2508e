/*
 * Reduces text to a comparable key and builds equality and hashing on it. ASCII, ill-formed and
 * already normalised input comes back unchanged; other text is converted to UTF-16, composed and
 * converted back. Because both operations rest on the same key, texts that compare equal also hash
 * equal.
 */
#include "Understanding/Text/CanonicalText.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <optional>

namespace quorvel::CanonicalText {
namespace {

bool isAscii(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Nothing when the bytes are not well-formed UTF-8 (u_strFromUTF8 reports what UnicodeString would
// silently replace).
std::optional<icu::UnicodeString> wellFormed(std::string_view utf8) {
  if (utf8.size() > static_cast<std::size_t>(INT32_MAX)) return std::nullopt;
  const auto byteCount = static_cast<int32_t>(utf8.size());
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  u_strFromUTF8(nullptr, 0, &length, utf8.data(), byteCount, &status);
  // The sizing call has no buffer, so an overflow status is expected here and the length is still
  // set.
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::nullopt;
  icu::UnicodeString text;
  // ICU calls do nothing when handed a failing status, so the overflow must be cleared first.
  status = U_ZERO_ERROR;
  UChar* buffer = text.getBuffer(length);
  if (buffer == nullptr) return std::nullopt;
  u_strFromUTF8(buffer, length, &length, utf8.data(), byteCount, &status);
  // An open buffer must be released before the string can be used again, on failure as well.
  text.releaseBuffer(U_SUCCESS(status) ? length : 0);
  if (U_FAILURE(status)) return std::nullopt;
  return text;
}

}  // namespace

std::string key(std::string_view utf8) {
  if (isAscii(utf8)) return std::string(utf8);
  const auto text = wellFormed(utf8);
  if (!text) return std::string(utf8);
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) return std::string(utf8);
  if (nfc->isNormalized(*text, status) && U_SUCCESS(status)) return std::string(utf8);
  status = U_ZERO_ERROR;
  const icu::UnicodeString normalised = nfc->normalize(*text, status);
  if (U_FAILURE(status)) return std::string(utf8);
  std::string result;
  normalised.toUTF8String(result);
  return result;
}

bool equal(std::string_view a, std::string_view b) {
  if (a == b) return true;
  // ASCII text is its own normal form, so differing bytes settle the matter without building keys.
  if (isAscii(a) && isAscii(b)) return false;
  return key(a) == key(b);
}

std::size_t hash(std::string_view utf8) { return std::hash<std::string>{}(key(utf8)); }

}  // namespace quorvel::CanonicalText

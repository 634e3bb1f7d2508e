// The date texts of sidecars.
#include "LibraryIndex/Sidecars/LibrarySidecar.h"

#include "LibraryIndex/Items/LibraryDates.h"
#include "QuorvelCore/Time/Iso8601.h"

namespace quorvel {

// Rounding comes before formatting, so the printed digits name the very millisecond that date()
// reads back.
std::string LibrarySidecar::dateText(Date date) {
  return iso8601Text(LibraryDates::roundedToMilliseconds(date), {Iso8601Precision::milliseconds, 0});
}

std::optional<LibrarySidecar::Date> LibrarySidecar::date(std::string_view text) {
  const std::size_t dot = text.rfind('.');
  // A fraction followed by an offset also comes this way, and the parser refuses it.
  if (dot == std::string_view::npos || !text.ends_with('Z')) {
    const auto whole = parseIso8601(text, Iso8601Fraction::forbidden);
    if (!whole) return std::nullopt;
    return LibraryDates::roundedToMilliseconds(*whole);
  }
  const auto whole = parseIso8601(std::string(text.substr(0, dot)) + "Z", Iso8601Fraction::forbidden);
  const std::string_view fraction = text.substr(dot + 1, text.size() - dot - 2);
  if (!whole || fraction.empty()) return std::nullopt;
  // Nanoseconds from the first nine digits; later ones cannot change the rounded millisecond.
  std::int64_t nanos = 0;
  // The first digit is worth 100,000,000 ns, so "120" gives 100,000,000 + 20,000,000 ns = 120 ms.
  // From the tenth digit on the scale is 0: a long fraction cannot overflow, yet its digits are
  // still checked.
  std::int64_t scale = 100'000'000;
  for (char digit : fraction) {
    if (digit < '0' || digit > '9') return std::nullopt;
    nanos += (digit - '0') * scale;
    scale /= 10;
  }
  return LibraryDates::roundedToMilliseconds(*whole + std::chrono::nanoseconds(nanos));
}

}  // namespace quorvel

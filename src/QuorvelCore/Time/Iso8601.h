#pragma once
// Dates as ISO 8601 text ("2026-12-14T08:16:50.123Z"). Writing picks the precision and the offset
// from UTC; reading is strict: every field present, in range and in its place.
#include <chrono>
#include <string>
#include <string_view>

#include "QuorvelCore/Expected.h"

namespace quorvel {

enum class Iso8601Precision { seconds, milliseconds };

struct Iso8601Form {
  Iso8601Precision precision = Iso8601Precision::milliseconds;
  // Written as "Z" when zero, else as "+hh:mm" or "-hh:mm"; the clock time is shifted by it.
  int utcOffsetMinutes = 0;
};

// Whether a fraction of a second may follow the seconds when reading.
enum class Iso8601Fraction { allowed, forbidden };

struct Iso8601Error {
  std::string text;

  std::string reason() const;
  bool operator==(const Iso8601Error&) const = default;
};

// The time rounded down to the form's precision. The offset must lie within ±23:59.
std::string iso8601Text(std::chrono::system_clock::time_point time, Iso8601Form form = {});

// "YYYY-MM-DDThh:mm:ss", then optionally "." and one or more digits (digits past nanoseconds are
// read and dropped), then "Z", "+hh:mm", "-hh:mm", "+hhmm" or "-hhmm". Dates outside what a
// system-clock time can hold (about the years 1678 to 2261) are refused.
Expected<std::chrono::system_clock::time_point, Iso8601Error> parseIso8601(
    std::string_view text, Iso8601Fraction fraction = Iso8601Fraction::allowed);

}  // namespace quorvel

#pragma once
// An exact time in a recording: a tick count and the ticks per second. Two times are equal and ordered
// by the instant they stand for, whatever their timescales (1/2 equals 300/600), and hash alike then.
// Tick counts come from movie files anyone can drop into the library, so nothing here may overflow:
// products are formed in 128 bits and conversions from seconds stop at the ends of the range.
#include <nlohmann/json_fwd.hpp>

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace quorvel {

struct ExportTime {
  // Conversions from seconds stop here instead of leaving the 64-bit range.
  static constexpr std::int64_t valueLimit = 9'000'000'000'000'000'000;

  std::int64_t value = 0;
  std::int32_t timescale = 1;

  constexpr ExportTime() = default;
  // A timescale below 1 becomes 1.
  constexpr ExportTime(std::int64_t value, std::int32_t timescale)
      : value(value), timescale(timescale < 1 ? 1 : timescale) {}

  // `seconds` × timescale rounded half away from zero and held within ±`valueLimit`; NaN and infinities
  // give 0.
  static ExportTime fromSeconds(double seconds, std::int32_t timescale);

  double seconds() const { return static_cast<double>(value) / static_cast<double>(timescale); }

  friend bool operator==(const ExportTime& a, const ExportTime& b);
  friend std::strong_ordering operator<=>(const ExportTime& a, const ExportTime& b);
};

// {"value": ..., "timescale": ...}, in this order.
void to_json(nlohmann::ordered_json& json, const ExportTime& time);
// Both keys are required and each number must be a whole number that fits its field, or reading throws
// nlohmann::json::type_error (302). The numbers are taken as they stand: a timescale of 0 stays 0.
void from_json(const nlohmann::json& json, ExportTime& time);

}  // namespace quorvel

template <>
struct std::hash<quorvel::ExportTime> {
  // Of the fraction in lowest terms, so that equal times hash alike.
  std::size_t operator()(const quorvel::ExportTime& time) const noexcept;
};

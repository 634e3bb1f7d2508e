/*
 * Converts times from seconds and to and from JSON, and compares and hashes them as fractions.
 * Equality and ordering cross-multiply without rounding, while the hash reduces to lowest terms;
 * the two must agree, or equal times would be lost in hashed containers.
 */
#include "Export/Values/ExportTime.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "QuorvelCore/Json/Json.h"

#include "QuorvelCore/HashCombine.h"

namespace quorvel {
namespace {

__extension__ using ExportTimeProduct = __int128;

// a.value × b.timescale, exactly.
ExportTimeProduct scaledBy(const ExportTime& a, const ExportTime& b) {
  // A 64-bit count times a 32-bit timescale needs at most 96 bits, so the product cannot overflow.
  return static_cast<ExportTimeProduct>(a.value) * b.timescale;
}

}  // namespace

ExportTime ExportTime::fromSeconds(double seconds, std::int32_t timescale) {
  // The constructor raises a timescale below 1, so the steps below use `scaled.timescale` and not
  // the parameter.
  const ExportTime scaled(0, timescale);
  if (!std::isfinite(seconds)) return scaled;
  const double ticks = std::round(seconds * scaled.timescale);
  // Compared as doubles before any conversion: a cast of a value past the range is undefined.
  if (!(ticks < static_cast<double>(valueLimit))) return {valueLimit, scaled.timescale};
  if (!(ticks > -static_cast<double>(valueLimit))) return {-valueLimit, scaled.timescale};
  return {static_cast<std::int64_t>(ticks), scaled.timescale};
}

bool operator==(const ExportTime& a, const ExportTime& b) { return scaledBy(a, b) == scaledBy(b, a); }

// Compares a/b with c/d as a×d with c×b: for 1/2 and 300/600 both products are 600. The order
// holds only for positive timescales.
std::strong_ordering operator<=>(const ExportTime& a, const ExportTime& b) {
  const ExportTimeProduct left = scaledBy(a, b);
  const ExportTimeProduct right = scaledBy(b, a);
  if (left < right) return std::strong_ordering::less;
  if (left > right) return std::strong_ordering::greater;
  return std::strong_ordering::equal;
}

void to_json(nlohmann::ordered_json& json, const ExportTime& time) {
  json = nlohmann::ordered_json{{"value", time.value}, {"timescale", time.timescale}};
}

void from_json(const nlohmann::json& json, ExportTime& time) {
  // The pointer argument only tells the lambda which integer type to read and is never
  // dereferenced. A value that is not an object takes the same path as a missing key and throws.
  const auto field = [&json]<class T>(const char* key, T*) {
    const auto found = json.is_object() ? json.find(key) : json.end();
    std::optional<T> number;
    if (found != json.end()) number = Json::readInteger<T>(*found);
    if (!number) throw nlohmann::json::type_error::create(302, std::string("export time without its ") + key, &json);
    return *number;
  };
  time.value = field("value", static_cast<std::int64_t*>(nullptr));
  time.timescale = field("timescale", static_cast<std::int32_t*>(nullptr));
}

}  // namespace quorvel

std::size_t std::hash<quorvel::ExportTime>::operator()(const quorvel::ExportTime& time) const noexcept {
  // The magnitude of the smallest 64-bit value does not fit in 64 signed bits; gcd takes it unsigned.
  const std::uint64_t magnitude =
      time.value < 0 ? 0 - static_cast<std::uint64_t>(time.value) : static_cast<std::uint64_t>(time.value);
  // gcd(0, 0) is 0, so the floor of 1 keeps the divisions below defined.
  const std::uint64_t divisor = std::max<std::uint64_t>(std::gcd(magnitude, std::uint64_t(time.timescale)), 1);
  // With a divisor of 2 or more the reduced magnitude fits in 63 bits, the smallest value's included.
  const std::int64_t reducedValue =
      divisor == 1 ? time.value : (time.value < 0 ? -1 : 1) * static_cast<std::int64_t>(magnitude / divisor);
  std::size_t seed = std::hash<std::int64_t>{}(reducedValue);
  // Both reduced parts enter the hash: 300/600 has divisor 300 and hashes as 1 and 2, just as 1/2
  // does, and zero on timescale 600 becomes 0 and 1.
  quorvel::hashCombine(
      seed, std::hash<std::int64_t>{}(static_cast<std::int64_t>(time.timescale) / static_cast<std::int64_t>(divisor)));
  return seed;
}

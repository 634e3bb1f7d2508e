/*
 * Converts between stream ticks and export times by cross-multiplying integers, so no rounding
 * enters except where toStream() must choose a whole tick.
 */
#include "Export/Engine/ExportMediaTime.h"

#include <limits>

namespace quorvel::ExportMediaTime {
namespace {

__extension__ using MediaTimeProduct = __int128;

constexpr MediaTimeProduct mediaTimeLargest = std::numeric_limits<std::int64_t>::max();

}  // namespace

std::optional<ExportTime> fromStream(std::int64_t timestamp, AVRational timeBase) {
  if (timeBase.num < 1 || timeBase.den < 1) return std::nullopt;
  // The time base's denominator becomes the timescale: 100 ticks of 1001/30000 become
  // 100100/30000. The range is symmetric, so the smallest 64-bit value is refused.
  const MediaTimeProduct value = static_cast<MediaTimeProduct>(timestamp) * timeBase.num;
  if (value > mediaTimeLargest || value < -mediaTimeLargest) return std::nullopt;
  return ExportTime(static_cast<std::int64_t>(value), timeBase.den);
}

int compare(std::int64_t timestamp, AVRational timeBase, const ExportTime& time) {
  // Both sides are scaled by both denominators, which keeps the order as long as these are
  // positive.
  const MediaTimeProduct left = static_cast<MediaTimeProduct>(timestamp) * timeBase.num * time.timescale;
  const MediaTimeProduct right = static_cast<MediaTimeProduct>(time.value) * timeBase.den;
  return left < right ? -1 : (left > right ? 1 : 0);
}

std::int64_t toStream(const ExportTime& time, AVRational timeBase) {
  if (timeBase.num < 1 || timeBase.den < 1) return 0;
  const MediaTimeProduct numerator = static_cast<MediaTimeProduct>(time.value) * timeBase.den;
  const MediaTimeProduct denominator = static_cast<MediaTimeProduct>(time.timescale) * timeBase.num;
  MediaTimeProduct ticks = numerator / denominator;
  const MediaTimeProduct remainder = numerator % denominator;
  // Division truncates towards zero, so negative times need one step down: -1/2 in ticks of 1/3 is
  // -3/2, truncated to -1 and lowered to -2.
  if (remainder != 0 && numerator < 0) --ticks;
  if (ticks > mediaTimeLargest) return std::numeric_limits<std::int64_t>::max();
  if (ticks < -mediaTimeLargest) return -std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(ticks);
}

}  // namespace quorvel::ExportMediaTime

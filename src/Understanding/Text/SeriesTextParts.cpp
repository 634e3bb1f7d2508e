/*
 * Works out how many parts a length needs and where each begins.
 */
#include "Understanding/Text/SeriesTextParts.h"

#include <algorithm>
#include <cmath>

namespace quorvel::SeriesTextParts {

std::int64_t count(double seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) return 1;
  // 5400 s gives 1.5, rounded up to 2; capping first keeps the cast within range.
  const double parts = std::ceil(std::min(seconds, longestSeriesSeconds) / partSeconds);
  return std::max<std::int64_t>(1, static_cast<std::int64_t>(parts));
}

double start(std::int64_t part) { return static_cast<double>(std::max<std::int64_t>(part, 0)) * partSeconds; }

}  // namespace quorvel::SeriesTextParts

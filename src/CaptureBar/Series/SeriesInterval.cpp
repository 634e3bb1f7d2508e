/*
 * Converts the series interval to and from seconds, steps through the choices and stores the
 * choice in JSON as a bare number. The enumerators' values are the seconds themselves, so one
 * direction is a cast, while the other searches allSeriesIntervals and rejects numbers not listed
 * there.
 */
#include "CaptureBar/Series/SeriesInterval.h"

#include <nlohmann/json.hpp>

#include "QuorvelCore/Json/Json.h"

namespace quorvel {

int seconds(SeriesInterval interval) { return static_cast<int>(interval); }

std::optional<SeriesInterval> seriesIntervalFromSeconds(std::int64_t seconds) {
  for (SeriesInterval interval : allSeriesIntervals) {
    if (static_cast<std::int64_t>(interval) == seconds) return interval;
  }
  return std::nullopt;
}

// Goes round in a circle in which no interval is a stop too: none, one, three, ten, none.
std::optional<SeriesInterval> next(std::optional<SeriesInterval> after) {
  if (!after) return SeriesInterval::oneSecond;
  switch (*after) {
    case SeriesInterval::oneSecond:
      return SeriesInterval::threeSeconds;
    case SeriesInterval::threeSeconds:
      return SeriesInterval::tenSeconds;
    case SeriesInterval::tenSeconds:
      return std::nullopt;
  }
  return std::nullopt;
}

void to_json(nlohmann::json& json, SeriesInterval interval) { json = seconds(interval); }

void from_json(const nlohmann::json& json, SeriesInterval& interval) {
  const auto rawValue = Json::readInteger<std::int64_t>(json);
  const auto decoded = rawValue ? seriesIntervalFromSeconds(*rawValue) : std::nullopt;
  // Thrown before the assignment, so `interval` keeps its old value on failure.
  if (!decoded) throw nlohmann::json::type_error::create(302, "not a series interval: " + json.dump(), &json);
  interval = *decoded;
}

}  // namespace quorvel

#pragma once
// How often a series of screenshots takes a picture. The values are the seconds between pictures,
// which is also the interval's JSON form.
#include <array>
#include <cstdint>
#include <optional>

#include <nlohmann/json_fwd.hpp>

namespace quorvel {

enum class SeriesInterval { oneSecond = 1, threeSeconds = 3, tenSeconds = 10 };

inline constexpr std::array<SeriesInterval, 3> allSeriesIntervals{
    SeriesInterval::oneSecond, SeriesInterval::threeSeconds, SeriesInterval::tenSeconds};

int seconds(SeriesInterval interval);
// Exactly 1, 3 and 10.
std::optional<SeriesInterval> seriesIntervalFromSeconds(std::int64_t seconds);
// The capture bar's cycle: none, 1, 3, 10 seconds, none. None means a single screenshot.
std::optional<SeriesInterval> next(std::optional<SeriesInterval> after);

// A JSON number; reading any other value throws nlohmann::json::type_error.
void to_json(nlohmann::json& json, SeriesInterval interval);
void from_json(const nlohmann::json& json, SeriesInterval& interval);

}  // namespace quorvel

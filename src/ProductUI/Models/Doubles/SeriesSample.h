#pragma once
// Fixed series values for the series presentation's tests and samples.
#include <chrono>
#include <cstdint>

#include "CaptureBar/Series/SeriesProgress.h"

namespace quorvel::SeriesSample {

// 2026-03-02 09:41:00 UTC.
inline constexpr std::chrono::system_clock::time_point startedAt{std::chrono::seconds(1772444460)};

// Started at `startedAt`, ending 24 hours later, with no picture behind.
SeriesProgress progress(std::int64_t kept, std::int64_t unchanged = 0, std::int64_t bytes = 0,
                        SeriesInterval interval = SeriesInterval::oneSecond);

}  // namespace quorvel::SeriesSample

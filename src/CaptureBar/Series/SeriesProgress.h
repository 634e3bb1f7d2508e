#pragma once
// The live counts of a running series.
#include <chrono>
#include <cstdint>

#include "CaptureBar/Series/SeriesInterval.h"

namespace quorvel {

struct SeriesProgress {
  SeriesInterval interval = SeriesInterval::oneSecond;
  std::chrono::system_clock::time_point startedAt;
  // The series stops by itself at this time at the latest.
  std::chrono::system_clock::time_point endsBy;
  // Pictures written and listed in the manifest.
  std::int64_t kept = 0;
  // Frames dropped because they showed no change from the last kept picture.
  std::int64_t unchanged = 0;
  // Frames dropped because the previous kept picture was still being written.
  std::int64_t behind = 0;
  // The size of the kept pictures.
  std::int64_t bytes = 0;

  bool operator==(const SeriesProgress&) const = default;
};

}  // namespace quorvel

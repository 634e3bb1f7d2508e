#pragma once
// The fixed terms of every series of screenshots.
#include <cstdint>

#include "CaptureBar/Choices/ScreenshotFormat.h"

namespace quorvel::SeriesTerms {

// The longest a series runs: written into its manifest and used for its deadline.
inline constexpr std::int64_t longestSeconds = 86400;
// The same, for the texts that tell the person when a series stops.
inline constexpr std::int64_t longestHours = 24;
// Every kept picture is written in this format.
inline constexpr ScreenshotFormat pictureFormat = ScreenshotFormat::heic;

}  // namespace quorvel::SeriesTerms

#pragma once
// Measures a picture on a coarse grid of points inside a border, without copying it: the cost depends
// on the grid, never on the picture's size. Pure and stateless; any thread may call it.
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "Understanding/Pictures/PixelRect.h"
#include "VideoAnalysis/FrameStatistics.h"
#include "VideoAnalysis/PixelBufferView.h"

namespace quorvel::FrameAnalyzer {

inline constexpr std::int64_t defaultGridSize = 64;
inline constexpr double defaultInsetFraction = 0.04;
inline constexpr double uniformStdDevLimit = 0.01;
inline constexpr std::int64_t uniformColourLimit = 8;
inline constexpr std::int64_t blackTileCount = 16;
inline constexpr double blackLumaLimit = 0.03;
inline constexpr double blackBlockMinimumShare = 0.6;
inline constexpr std::array<std::uint32_t, 3> supportedPixelFormats = {PixelFormat::bgra, PixelFormat::videoRange420,
                                                                       PixelFormat::fullRange420};

// Absent for another format, a picture without size, planes that do not hold the picture, or when
// every point falls inside `excluding` (left and top edges inside, right and bottom outside).
std::optional<FrameStatistics> statistics(const PixelBufferView& picture, std::int64_t gridSize, double insetFraction,
                                          const std::optional<PixelRect>& excluding);
// The same over BGRA rows in memory; absent also when `bytes` is shorter than the rows it describes.
std::optional<FrameStatistics> statistics(std::span<const std::uint8_t> bgra, std::int64_t width, std::int64_t height,
                                          std::int64_t bytesPerRow, std::int64_t gridSize, double insetFraction,
                                          const std::optional<PixelRect>& excluding);

struct Analysis {
  double mean = 0;
  double stdDev = 0;
  bool isUniform = false;
  bool operator==(const Analysis&) const = default;
};
// The default grid and inset without exclusion; all zero when the picture cannot be measured.
Analysis analyze(const PixelBufferView& picture);

// A deviation that is not a number is never uniform.
bool isUniform(double luminanceStdDev, std::int64_t uniqueColourEstimate);
bool isMostlyBlack(double blackBlockShare);

}  // namespace quorvel::FrameAnalyzer

#include "VideoAnalysis/FrameAnalyzer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quorvel::FrameAnalyzer {
namespace {

constexpr std::int64_t largestGrid = 512;
constexpr double largestInset = 0.25;
constexpr std::size_t colourKeyWords = 32'768 / 64;

struct GridGeometry {
  std::int64_t insetX = 0;
  std::int64_t insetY = 0;
  std::int64_t innerWidth = 1;
  std::int64_t innerHeight = 1;
  std::int64_t columns = 1;
  std::int64_t rows = 1;
  std::int64_t blockColumns = 1;
  std::int64_t blockRows = 1;

  std::int64_t pointX(std::int64_t column) const { return insetX + (innerWidth * (2 * column + 1)) / (2 * columns); }
  std::int64_t pointY(std::int64_t row) const { return insetY + (innerHeight * (2 * row + 1)) / (2 * rows); }
};

GridGeometry gridFor(std::int64_t width, std::int64_t height, std::int64_t gridSize, double insetFraction) {
  const double inset = std::isfinite(insetFraction) && insetFraction > 0 ? std::min(insetFraction, largestInset) : 0.0;
  GridGeometry grid;
  grid.insetX = static_cast<std::int64_t>(std::floor(inset * static_cast<double>(width)));
  grid.insetY = static_cast<std::int64_t>(std::floor(inset * static_cast<double>(height)));
  grid.innerWidth = std::max<std::int64_t>(width - 2 * grid.insetX, 1);
  grid.innerHeight = std::max<std::int64_t>(height - 2 * grid.insetY, 1);
  const std::int64_t cells = std::clamp<std::int64_t>(gridSize, 1, largestGrid);
  grid.columns = std::min(grid.innerWidth, cells);
  grid.rows = std::min(grid.innerHeight, cells);
  grid.blockColumns = std::min(grid.columns, blackTileCount);
  grid.blockRows = std::min(grid.rows, blackTileCount);
  return grid;
}

struct PointReading {
  double luminance;
  std::uint32_t colourKey;
};

// The largest rectangle of black blocks, as a share of all blocks.
double blackShare(const std::vector<double>& blockMaxima, std::int64_t blockColumns, std::int64_t blockRows) {
  const std::int64_t blocks = blockColumns * blockRows;
  if (blocks == 0) return 0;
  std::vector<std::int64_t> runs(static_cast<std::size_t>(blockColumns), 0);
  std::int64_t best = 0;
  for (std::int64_t row = 0; row < blockRows; ++row) {
    for (std::int64_t column = 0; column < blockColumns; ++column) {
      const bool black = blockMaxima[static_cast<std::size_t>(row * blockColumns + column)] <= blackLumaLimit;
      auto& run = runs[static_cast<std::size_t>(column)];
      run = black ? run + 1 : 0;
    }
    for (std::int64_t start = 0; start < blockColumns; ++start) {
      std::int64_t lowest = runs[static_cast<std::size_t>(start)];
      for (std::int64_t column = start; column < blockColumns && lowest > 0; ++column) {
        lowest = std::min(lowest, runs[static_cast<std::size_t>(column)]);
        if (lowest == 0) break;
        best = std::max(best, (column - start + 1) * lowest);
      }
    }
  }
  return static_cast<double>(best) / static_cast<double>(blocks);
}

// The one walk over the grid that every form of the measurement shares; `read(x, y)` reads a point.
template <class ReadPoint>
std::optional<FrameStatistics> measure(std::int64_t width, std::int64_t height, std::int64_t gridSize,
                                       double insetFraction, const std::optional<PixelRect>& excluding,
                                       ReadPoint read) {
  const GridGeometry grid = gridFor(width, height, gridSize, insetFraction);
  std::optional<PixelRect> skipped;
  if (excluding && excluding->width != 0 && excluding->height != 0) {
    PixelRect standard = *excluding;
    if (standard.width < 0) standard = {standard.x + standard.width, standard.y, -standard.width, standard.height};
    if (standard.height < 0) standard = {standard.x, standard.y + standard.height, standard.width, -standard.height};
    skipped = standard;
  }

  std::vector<double> luminances;
  luminances.reserve(static_cast<std::size_t>(grid.rows * grid.columns));
  std::array<std::uint64_t, colourKeyWords> colourKeys{};
  std::int64_t colours = 0;
  std::vector<double> blockMaxima(static_cast<std::size_t>(grid.blockRows * grid.blockColumns), 0.0);
  double sum = 0;

  for (std::int64_t row = 0; row < grid.rows; ++row) {
    const std::int64_t y = grid.pointY(row);
    const std::int64_t blockRow = (row * grid.blockRows) / grid.rows;
    for (std::int64_t column = 0; column < grid.columns; ++column) {
      const std::int64_t x = grid.pointX(column);
      if (skipped && x >= skipped->x && x < skipped->x + skipped->width && y >= skipped->y &&
          y < skipped->y + skipped->height) {
        continue;
      }
      const PointReading point = read(x, y);
      luminances.push_back(point.luminance);
      sum += point.luminance;
      std::uint64_t& word = colourKeys[point.colourKey >> 6];
      const std::uint64_t bit = std::uint64_t{1} << (point.colourKey & 63);
      if ((word & bit) == 0) {
        word |= bit;
        ++colours;
      }
      double& blockMaximum = blockMaxima[static_cast<std::size_t>(blockRow * grid.blockColumns +
                                                                  (column * grid.blockColumns) / grid.columns)];
      blockMaximum = std::max(blockMaximum, point.luminance);
    }
  }
  if (luminances.empty()) return std::nullopt;

  const auto count = static_cast<double>(luminances.size());
  const double mean = sum / count;
  double squares = 0;
  for (const double value : luminances) squares += (value - mean) * (value - mean);
  const double deviation = std::sqrt(squares / count);
  return FrameStatistics{.width = width,
                         .height = height,
                         .luminanceMean = mean,
                         .luminanceStdDev = deviation,
                         .uniqueColourEstimate = colours,
                         .isUniform = isUniform(deviation, colours),
                         .sampleCount = static_cast<std::int64_t>(luminances.size()),
                         .blackBlockShare = blackShare(blockMaxima, grid.blockColumns, grid.blockRows)};
}

std::optional<FrameStatistics> bgraStatistics(const std::uint8_t* base, std::int64_t width, std::int64_t height,
                                              std::int64_t bytesPerRow, std::int64_t gridSize, double insetFraction,
                                              const std::optional<PixelRect>& excluding) {
  return measure(width, height, gridSize, insetFraction, excluding, [&](std::int64_t x, std::int64_t y) {
    const std::uint8_t* pixel = base + y * bytesPerRow + 4 * x;
    const std::uint32_t blue = pixel[0];
    const std::uint32_t green = pixel[1];
    const std::uint32_t red = pixel[2];
    return PointReading{(0.2126 * red + 0.7152 * green + 0.0722 * blue) / 255.0,
                        (red >> 3) << 10 | (green >> 3) << 5 | (blue >> 3)};
  });
}

std::optional<FrameStatistics> biPlanarStatistics(const PixelBufferView& picture, std::int64_t gridSize,
                                                  double insetFraction, const std::optional<PixelRect>& excluding) {
  if (picture.planeCount < 2) return std::nullopt;
  const PixelPlane& luma = picture.planes[0];
  const PixelPlane& chroma = picture.planes[1];
  if (!luma.holds(1) || !chroma.holds(2)) return std::nullopt;
  const bool videoRange = picture.pixelFormat == PixelFormat::videoRange420;
  return measure(
      picture.width, picture.height, gridSize, insetFraction, excluding, [&](std::int64_t x, std::int64_t y) {
        const std::uint32_t code =
            luma.data[std::min(y, luma.height - 1) * luma.bytesPerRow + std::min(x, luma.width - 1)];
        const std::int64_t chromaRow = std::min(chroma.height - 1, (y * chroma.height) / luma.height);
        const std::int64_t chromaColumn = std::min(chroma.width - 1, (x * chroma.width) / luma.width);
        const std::uint8_t* pair = chroma.data + chromaRow * chroma.bytesPerRow + 2 * chromaColumn;
        const double luminance = videoRange ? std::clamp((static_cast<double>(code) - 16.0) / 219.0, 0.0, 1.0)
                                            : static_cast<double>(code) / 255.0;
        return PointReading{luminance,
                            (code >> 3) << 10 | (std::uint32_t{pair[0]} >> 3) << 5 | (std::uint32_t{pair[1]} >> 3)};
      });
}

}  // namespace

std::optional<FrameStatistics> statistics(const PixelBufferView& picture, std::int64_t gridSize, double insetFraction,
                                          const std::optional<PixelRect>& excluding) {
  if (std::find(supportedPixelFormats.begin(), supportedPixelFormats.end(), picture.pixelFormat) ==
      supportedPixelFormats.end()) {
    return std::nullopt;
  }
  if (picture.width < 1 || picture.height < 1) return std::nullopt;
  if (picture.pixelFormat != PixelFormat::bgra) return biPlanarStatistics(picture, gridSize, insetFraction, excluding);
  const PixelPlane& plane = picture.planes[0];
  if (picture.planeCount < 1 || plane.data == nullptr ||
      !PixelPlane::rowsFit(picture.width, picture.height, plane.bytesPerRow, plane.size, 4)) {
    return std::nullopt;
  }
  return bgraStatistics(plane.data, picture.width, picture.height, plane.bytesPerRow, gridSize, insetFraction,
                        excluding);
}

std::optional<FrameStatistics> statistics(std::span<const std::uint8_t> bgra, std::int64_t width, std::int64_t height,
                                          std::int64_t bytesPerRow, std::int64_t gridSize, double insetFraction,
                                          const std::optional<PixelRect>& excluding) {
  if (bgra.data() == nullptr ||
      !PixelPlane::rowsFit(width, height, bytesPerRow, static_cast<std::int64_t>(bgra.size()), 4)) {
    return std::nullopt;
  }
  return bgraStatistics(bgra.data(), width, height, bytesPerRow, gridSize, insetFraction, excluding);
}

Analysis analyze(const PixelBufferView& picture) {
  const auto measured = statistics(picture, defaultGridSize, defaultInsetFraction, std::nullopt);
  if (!measured) return {};
  return {measured->luminanceMean, measured->luminanceStdDev, measured->isUniform};
}

bool isUniform(double luminanceStdDev, std::int64_t uniqueColourEstimate) {
  return luminanceStdDev <= uniformStdDevLimit && uniqueColourEstimate <= uniformColourLimit;
}

bool isMostlyBlack(double blackBlockShare) { return blackBlockShare >= blackBlockMinimumShare; }

}  // namespace quorvel::FrameAnalyzer

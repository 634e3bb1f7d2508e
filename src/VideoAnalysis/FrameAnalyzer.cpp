/*
 * Samples a picture on a sparse grid of points and derives brightness mean and deviation, a colour
 * count and the share of the largest black rectangle. The public statistics functions check the
 * format and the memory, then pick a point reader for BGRA or two-plane pictures. measure walks
 * the grid with that reader, calling prepare once, beginRow for each row and read for each point
 * that is not excluded. The readers check no bounds themselves, so they rely on the checks made
 * before they are built.
 */
#include "VideoAnalysis/FrameAnalyzer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quorvel::FrameAnalyzer {
namespace {

// Also the length of the fixed column arrays in measure and in the two-plane reader, which is why
// gridFor clamps to it.
constexpr std::int64_t largestGrid = 512;
// A quarter off each edge at most, so about half of each side is still measured.
constexpr double largestInset = 0.25;
// One bit for each possible 15-bit colour key, packed into 512 words of 64 bits.
constexpr std::size_t colourKeyWords = 32'768 / 64;

// Where the sample points lie, in pixels, and how they are grouped into blocks for the black
// rectangle. The counts start at 1, which keeps the divisions below defined.
struct GridGeometry {
  std::int64_t insetX = 0;
  std::int64_t insetY = 0;
  std::int64_t innerWidth = 1;
  std::int64_t innerHeight = 1;
  std::int64_t columns = 1;
  std::int64_t rows = 1;
  std::int64_t blockColumns = 1;
  std::int64_t blockRows = 1;

  // Takes the middle of the column's cell. With insetX 10, innerWidth 100 and 4 columns, column 0
  // lies at 10 + 100 * 1 / 8 = 22 and column 3 at 10 + 100 * 7 / 8 = 97, so a point stays inside
  // the inner area.
  std::int64_t pointX(std::int64_t column) const { return insetX + (innerWidth * (2 * column + 1)) / (2 * columns); }
  std::int64_t pointY(std::int64_t row) const { return insetY + (innerHeight * (2 * row + 1)) / (2 * rows); }
};

// Turns the caller's wishes into a usable grid. A width of 1920 with an inset of 0.1 gives insetX
// 192 and innerWidth 1536; an inset that is negative or not finite counts as 0.
GridGeometry gridFor(std::int64_t width, std::int64_t height, std::int64_t gridSize, double insetFraction) {
  const double inset = std::isfinite(insetFraction) && insetFraction > 0 ? std::min(insetFraction, largestInset) : 0.0;
  GridGeometry grid;
  grid.insetX = static_cast<std::int64_t>(std::floor(inset * static_cast<double>(width)));
  grid.insetY = static_cast<std::int64_t>(std::floor(inset * static_cast<double>(height)));
  grid.innerWidth = std::max<std::int64_t>(width - 2 * grid.insetX, 1);
  grid.innerHeight = std::max<std::int64_t>(height - 2 * grid.insetY, 1);
  const std::int64_t cells = std::clamp<std::int64_t>(gridSize, 1, largestGrid);
  // There are no more columns than inner pixels, so a small picture does not have the same pixel
  // sampled twice.
  grid.columns = std::min(grid.innerWidth, cells);
  grid.rows = std::min(grid.innerHeight, cells);
  // No more blocks than grid columns, so each block gets at least one column.
  grid.blockColumns = std::min(grid.columns, blackTileCount);
  grid.blockRows = std::min(grid.rows, blackTileCount);
  return grid;
}

// One sampled point: luminance from 0 to 1, and a colour key that has to stay below 32768 because
// measure uses it as an index into its bit set.
struct PointReading {
  double luminance;
  std::uint32_t colourKey;
};

// The largest rectangle of black blocks, as a share of all blocks.
double blackShare(const std::vector<double>& blockMaxima, std::int64_t blockColumns, std::int64_t blockRows) {
  const std::int64_t blocks = blockColumns * blockRows;
  if (blocks == 0) return 0;
  // For each block column, the number of black blocks in a row that end at the current block row.
  std::vector<std::int64_t> runs(static_cast<std::size_t>(blockColumns), 0);
  std::int64_t best = 0;
  for (std::int64_t row = 0; row < blockRows; ++row) {
    for (std::int64_t column = 0; column < blockColumns; ++column) {
      const bool black = blockMaxima[static_cast<std::size_t>(row * blockColumns + column)] <= blackLumaLimit;
      auto& run = runs[static_cast<std::size_t>(column)];
      run = black ? run + 1 : 0;
    }
    // Each rectangle ending at this row is tried by its left edge, with the shortest run in its
    // span as its height. Runs of 2, 3, 1 give 2, 4 and 3 from the first column, 3 and 2 from the
    // second and 1 from the third, so the best is 4 blocks.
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

// Four running sums side by side, so that the additions do not wait on one another.
template <class Term>
double sumOf(std::span<const double> values, Term term) {
  std::array<double, 4> lanes{};
  std::size_t index = 0;
  for (; index + 4 <= values.size(); index += 4) {
    for (std::size_t lane = 0; lane < 4; ++lane) lanes[lane] += term(values[index + lane]);
  }
  // The up to three values left over after the groups of four go into the first lane.
  for (; index < values.size(); ++index) lanes[0] += term(values[index]);
  return (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
}

// The one walk over the grid that every form of the measurement shares. The reader is told the
// columns' x once (`prepare`), each row's y once (`beginRow`), then reads a point by its column. The
// points lie on other cache lines, rows apart: the next row's are fetched while this row is read.
template <class Reader>
std::optional<FrameStatistics> measure(std::int64_t width, std::int64_t height, std::int64_t gridSize,
                                       double insetFraction, const std::optional<PixelRect>& excluding,
                                       Reader& reader) {
  const GridGeometry grid = gridFor(width, height, gridSize, insetFraction);
  std::optional<PixelRect> skipped;
  // A rectangle without width or height excludes nothing.
  if (excluding && excluding->width != 0 && excluding->height != 0) {
    PixelRect standard = *excluding;
    // Negative sides are turned round so that the range tests below work: x 50 with width -20
    // becomes x 30 with width 20.
    if (standard.width < 0) standard = {standard.x + standard.width, standard.y, -standard.width, standard.height};
    if (standard.height < 0) standard = {standard.x, standard.y + standard.height, standard.width, -standard.height};
    skipped = standard;
  }

  std::array<std::int64_t, largestGrid> xs{};
  std::array<std::int64_t, largestGrid> blockOfColumn{};
  for (std::int64_t column = 0; column < grid.columns; ++column) {
    xs[static_cast<std::size_t>(column)] = grid.pointX(column);
    // Spreads the columns evenly over the blocks in rising order. With 10 columns and 4 blocks,
    // columns 0 to 2 fall into block 0, 3 and 4 into 1, 5 to 7 into 2, and 8 and 9 into 3.
    blockOfColumn[static_cast<std::size_t>(column)] = (column * grid.blockColumns) / grid.columns;
  }
  reader.prepare(std::span<const std::int64_t>(xs.data(), static_cast<std::size_t>(grid.columns)));

  // Sized for the full grid; only the first `read` entries are filled, fewer than the size when
  // points are excluded.
  std::vector<double> luminances(static_cast<std::size_t>(grid.rows * grid.columns));
  std::size_t read = 0;
  std::array<std::uint64_t, colourKeyWords> colourKeys{};
  std::int64_t colours = 0;
  std::vector<double> blockMaxima(static_cast<std::size_t>(grid.blockRows * grid.blockColumns), 0.0);

  for (std::int64_t row = 0; row < grid.rows; ++row) {
    const std::int64_t y = grid.pointY(row);
    // Several grid rows share one block row, so this points at maxima that earlier rows may have
    // raised already.
    double* blockRow = &blockMaxima[static_cast<std::size_t>(((row * grid.blockRows) / grid.rows) * grid.blockColumns)];
    std::array<double, blackTileCount> rowMaxima{};
    // The far edges are exclusive here and in the column test: y 10 with height 5 covers rows 10
    // to 14.
    const bool rowCrossesExclusion = skipped && y >= skipped->y && y < skipped->y + skipped->height;
    reader.beginRow(y);
    if (row + 1 < grid.rows) reader.prefetchRow(grid.pointY(row + 1));
    // Columns meet their blocks in order, so each block's maximum is kept in a register until the next
    // block begins.
    std::int64_t block = 0;
    double blockMaximum = 0;
    for (std::size_t column = 0; column < static_cast<std::size_t>(grid.columns); ++column) {
      // An excluded point is skipped before it is read, so it enters neither the sums, the colours
      // nor the sample count.
      if (rowCrossesExclusion && xs[column] >= skipped->x && xs[column] < skipped->x + skipped->width) continue;
      const PointReading point = reader.read(column);
      luminances[read++] = point.luminance;
      // The upper bits of the key pick the word and the lower six the bit: key 200 is bit 8 of
      // word 3.
      std::uint64_t& word = colourKeys[point.colourKey >> 6];
      const std::uint64_t bit = std::uint64_t{1} << (point.colourKey & 63);
      // Counts a colour only when its bit was still clear, which has to be looked at before the
      // bit is set.
      colours += (word & bit) == 0 ? 1 : 0;
      word |= bit;
      // The block that just ended is stored under its own number before the maximum starts over
      // for the new one. Excluded columns may make the number jump by more than one.
      if (blockOfColumn[column] != block) {
        rowMaxima[static_cast<std::size_t>(block)] = std::max(rowMaxima[static_cast<std::size_t>(block)], blockMaximum);
        block = blockOfColumn[column];
        blockMaximum = 0;
      }
      blockMaximum = std::max(blockMaximum, point.luminance);
    }
    // The last block has no successor to trigger the store above, so it is stored here. If the
    // whole row was excluded this stores 0 and changes nothing.
    rowMaxima[static_cast<std::size_t>(block)] = std::max(rowMaxima[static_cast<std::size_t>(block)], blockMaximum);
    for (std::int64_t block = 0; block < grid.blockColumns; ++block) {
      blockRow[block] = std::max(blockRow[block], rowMaxima[static_cast<std::size_t>(block)]);
    }
  }
  // With each point excluded there is nothing to measure, and the mean would divide by 0.
  if (read == 0) return std::nullopt;

  const std::span<const double> values(luminances.data(), read);
  const auto count = static_cast<double>(read);
  const double mean = sumOf(values, [](double value) { return value; }) / count;
  // The deviation needs the finished mean, hence a second pass over the stored values. It divides
  // by the full count, not by one less.
  const double deviation =
      std::sqrt(sumOf(values, [mean](double value) { return (value - mean) * (value - mean); }) / count);
  return FrameStatistics{.width = width,
                         .height = height,
                         .luminanceMean = mean,
                         .luminanceStdDev = deviation,
                         .uniqueColourEstimate = colours,
                         .isUniform = isUniform(deviation, colours),
                         .sampleCount = static_cast<std::int64_t>(read),
                         .blackBlockShare = blackShare(blockMaxima, grid.blockColumns, grid.blockRows)};
}

// Reads points from packed pixels of four bytes: blue, green, red and one that is ignored. It owns
// neither the pixels nor the column positions; xs_ looks into an array of measure and is valid
// only during that call.
class BgraPointReader {
 public:
  BgraPointReader(const std::uint8_t* base, std::int64_t bytesPerRow) : base_(base), bytesPerRow_(bytesPerRow) {}
  void prepare(std::span<const std::int64_t> xs) { xs_ = xs; }
  void beginRow(std::int64_t y) { row_ = base_ + y * bytesPerRow_; }
  void prefetchRow(std::int64_t y) const {
    const std::uint8_t* row = base_ + y * bytesPerRow_;
    // Prefetching is only a hint to the processor and does not affect the results.
    for (const std::int64_t x : xs_) __builtin_prefetch(row + 4 * x);
  }
  PointReading read(std::size_t column) const {
    const std::uint8_t* pixel = row_ + 4 * xs_[column];
    const std::uint32_t blue = pixel[0];
    const std::uint32_t green = pixel[1];
    const std::uint32_t red = pixel[2];
    // Weights the stored values as they are, without undoing gamma. The key keeps the top five
    // bits of each channel: red 255, green 128, blue 0 give a luminance of about 0.572 and the key
    // 31 << 10 | 16 << 5 | 0 = 32256.
    return {(0.2126 * red + 0.7152 * green + 0.0722 * blue) / 255.0,
            (red >> 3) << 10 | (green >> 3) << 5 | (blue >> 3)};
  }

 private:
  const std::uint8_t* base_;
  std::int64_t bytesPerRow_;
  std::span<const std::int64_t> xs_;
  const std::uint8_t* row_ = nullptr;
};

// Luma codes as luminance, without a matrix: video range stretches 16...235 over 0...1.
std::array<double, 256> lumaLuminances(bool videoRange) {
  std::array<double, 256> table{};
  for (std::size_t code = 0; code < table.size(); ++code) {
    const auto value = static_cast<double>(code);
    // In video range code 16 gives 0, 235 gives 1 and 126 gives 110 / 219, about 0.502; codes
    // outside the range are clamped to its ends.
    table[code] = videoRange ? std::clamp((value - 16.0) / 219.0, 0.0, 1.0) : value / 255.0;
  }
  return table;
}

// Reads points from a luma plane and a plane of interleaved chroma pairs. Positions within a row
// are worked out once in prepare, so read is left with lookups. The planes are held by reference
// and must outlive the reader.
class BiPlanarPointReader {
 public:
  BiPlanarPointReader(const PixelPlane& luma, const PixelPlane& chroma, bool videoRange)
      : luma_(luma), chroma_(chroma), luminances_(videoRange ? videoRangeTable() : fullRangeTable()) {}
  void prepare(std::span<const std::int64_t> xs) {
    columns_ = xs.size();
    for (std::size_t column = 0; column < xs.size(); ++column) {
      lumaColumns_[column] = std::min(xs[column], luma_.width - 1);
      // Scales the luma position to the chroma plane and doubles it, as a pair takes two bytes.
      // With luma width 200 and chroma width 100, x 101 maps to pair 50 and byte 100. The minimum
      // keeps the position on the last pair at most.
      pairOffsets_[column] = 2 * std::min(chroma_.width - 1, (xs[column] * chroma_.width) / luma_.width);
    }
  }
  void beginRow(std::int64_t y) {
    lumaRow_ = lumaRowAt(y);
    chromaRow_ = chromaRowAt(y);
  }
  void prefetchRow(std::int64_t y) const {
    const std::uint8_t* lumaRow = lumaRowAt(y);
    const std::uint8_t* chromaRow = chromaRowAt(y);
    for (std::size_t column = 0; column < columns_; ++column) {
      __builtin_prefetch(lumaRow + lumaColumns_[column]);
      __builtin_prefetch(chromaRow + pairOffsets_[column]);
    }
  }
  PointReading read(std::size_t column) const {
    const std::uint32_t code = lumaRow_[lumaColumns_[column]];
    const std::uint8_t* pair = chromaRow_ + pairOffsets_[column];
    // The key joins the top five bits of luma and of both chroma bytes, so colours are told apart
    // without converting to RGB.
    return {luminances_[code], code >> 3 << 10 | (std::uint32_t{pair[0]} >> 3) << 5 | (std::uint32_t{pair[1]} >> 3)};
  }

 private:
  const std::uint8_t* lumaRowAt(std::int64_t y) const {
    return luma_.data + std::min(y, luma_.height - 1) * luma_.bytesPerRow;
  }
  const std::uint8_t* chromaRowAt(std::int64_t y) const {
    // Rows scale like columns: with 1080 luma and 540 chroma rows, y 101 uses chroma row 50.
    return chroma_.data + std::min(chroma_.height - 1, (y * chroma_.height) / luma_.height) * chroma_.bytesPerRow;
  }
  static const std::array<double, 256>& videoRangeTable() {
    // Built on first use and then shared by later readers, which only keep a reference to it.
    static const std::array<double, 256> table = lumaLuminances(true);
    return table;
  }
  static const std::array<double, 256>& fullRangeTable() {
    static const std::array<double, 256> table = lumaLuminances(false);
    return table;
  }

  const PixelPlane& luma_;
  const PixelPlane& chroma_;
  const std::array<double, 256>& luminances_;
  std::array<std::int64_t, largestGrid> lumaColumns_{};
  std::array<std::int64_t, largestGrid> pairOffsets_{};
  std::size_t columns_ = 0;
  const std::uint8_t* lumaRow_ = nullptr;
  const std::uint8_t* chromaRow_ = nullptr;
};

std::optional<FrameStatistics> bgraStatistics(const std::uint8_t* base, std::int64_t width, std::int64_t height,
                                              std::int64_t bytesPerRow, std::int64_t gridSize, double insetFraction,
                                              const std::optional<PixelRect>& excluding) {
  BgraPointReader reader(base, bytesPerRow);
  return measure(width, height, gridSize, insetFraction, excluding, reader);
}

std::optional<FrameStatistics> biPlanarStatistics(const PixelBufferView& picture, std::int64_t gridSize,
                                                  double insetFraction, const std::optional<PixelRect>& excluding) {
  if (picture.planeCount < 2) return std::nullopt;
  const PixelPlane& luma = picture.planes[0];
  const PixelPlane& chroma = picture.planes[1];
  // Both planes are checked before the reader is built, with one byte per luma sample and two per
  // chroma pair.
  if (!luma.holds(1) || !chroma.holds(2)) return std::nullopt;
  BiPlanarPointReader reader(luma, chroma, picture.pixelFormat == PixelFormat::videoRange420);
  return measure(picture.width, picture.height, gridSize, insetFraction, excluding, reader);
}

}  // namespace

std::optional<FrameStatistics> statistics(const PixelBufferView& picture, std::int64_t gridSize, double insetFraction,
                                          const std::optional<PixelRect>& excluding) {
  if (std::find(supportedPixelFormats.begin(), supportedPixelFormats.end(), picture.pixelFormat) ==
      supportedPixelFormats.end()) {
    return std::nullopt;
  }
  if (picture.width < 1 || picture.height < 1) return std::nullopt;
  // Of the supported formats, those other than BGRA are read as two planes.
  if (picture.pixelFormat != PixelFormat::bgra) return biPlanarStatistics(picture, gridSize, insetFraction, excluding);
  const PixelPlane& plane = picture.planes[0];
  // Each pixel takes four bytes, and the rows must fit the plane's size before a pointer into it
  // is used.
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
  // A bare span brings its own length, so the rows are checked against that instead of a plane's
  // size.
  if (bgra.data() == nullptr ||
      !PixelPlane::rowsFit(width, height, bytesPerRow, static_cast<std::int64_t>(bgra.size()), 4)) {
    return std::nullopt;
  }
  return bgraStatistics(bgra.data(), width, height, bytesPerRow, gridSize, insetFraction, excluding);
}

Analysis analyze(const PixelBufferView& picture) {
  const auto measured = statistics(picture, defaultGridSize, defaultInsetFraction, std::nullopt);
  // A picture that cannot be measured gives a default Analysis, not an error.
  if (!measured) return {};
  return {measured->luminanceMean, measured->luminanceStdDev, measured->isUniform};
}

bool isUniform(double luminanceStdDev, std::int64_t uniqueColourEstimate) {
  // Both limits must hold, and a value equal to its limit still passes. A flat brightness with
  // many colours is therefore not uniform.
  return luminanceStdDev <= uniformStdDevLimit && uniqueColourEstimate <= uniformColourLimit;
}

bool isMostlyBlack(double blackBlockShare) { return blackBlockShare >= blackBlockMinimumShare; }

}  // namespace quorvel::FrameAnalyzer

/*
 * Reduces the changed pixels of a rectangle to a colour table and one index per pixel. Counting
 * gathers the pixels into histogram cells, splitting divides the occupied cells into boxes, and a
 * last pass over the pixels reads each one's index from a lookup by cell. A box is a range of the
 * occupied cells, which are reordered in place as boxes are cut. Histogram and lookup outlive a
 * call: the next count clears just the cells the last one filled, and old lookup entries are not
 * read, since a changed pixel's cell is counted and given an index first.
 */
#include "Export/Engine/GIF/GIFQuantiser.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace quorvel {
namespace {

// Six bits of each of red, green and blue: cells fine enough that a picture of few colours keeps them
// within a level or two.
constexpr int quantiserBits = 6;
constexpr std::size_t quantiserCells = std::size_t{1} << (3 * quantiserBits);
constexpr int quantiserLevels = 1 << quantiserBits;

// Red, green and blue weigh in a colour's error roughly as they weigh in brightness, which the eye
// (and the structure of a picture) follows most closely.
constexpr std::array<double, 3> quantiserWeights{3, 6, 1};

// The low two bits of each channel are dropped: red 255, green 128 and blue 3 fall on positions
// 63, 32 and 0, which make cell 63 * 4096 + 32 * 64 + 0 = 260096.
constexpr std::uint32_t quantiserCell(std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
  constexpr int drop = 8 - quantiserBits;
  return (static_cast<std::uint32_t>(red >> drop) << (2 * quantiserBits)) |
         (static_cast<std::uint32_t>(green >> drop) << quantiserBits) | static_cast<std::uint32_t>(blue >> drop);
}

// A cell's red, green or blue position.
constexpr int quantiserAxis(std::uint32_t cell, int axis) {
  // Axis 0 is red, 1 green and 2 blue, the order of the weights and means, while the picture's
  // bytes start with blue.
  return static_cast<int>(cell >> (quantiserBits * (2 - axis))) & (quantiserLevels - 1);
}

}  // namespace

// The pixels of some cells: their count, their sums and the sums of each cell's mean squared times its
// pixels, from which the spread of the cells' means follows without visiting them again.
struct GIFQuantiser::Totals {
  double pixels = 0;
  std::array<double, 3> sum{};
  std::array<double, 3> squares{};

  void add(const Occupied& cell) {
    pixels += cell.pixels;
    for (int axis = 0; axis < 3; ++axis) {
      sum[axis] += cell.pixels * cell.mean[axis];
      squares[axis] += cell.pixels * cell.mean[axis] * cell.mean[axis];
    }
  }
  void join(const Totals& other) {
    pixels += other.pixels;
    for (int axis = 0; axis < 3; ++axis) {
      sum[axis] += other.sum[axis];
      squares[axis] += other.squares[axis];
    }
  }
  // Totals are plain sums, so one half of a box is the whole less the other half, with no second
  // pass over its cells.
  Totals without(const Totals& part) const {
    Totals rest;
    rest.pixels = pixels - part.pixels;
    for (int axis = 0; axis < 3; ++axis) {
      rest.sum[axis] = sum[axis] - part.sum[axis];
      rest.squares[axis] = squares[axis] - part.squares[axis];
    }
    return rest;
  }
  double spread(int axis) const {
    // The weighted sum of squared distances from the mean. Two cells of one pixel each, at green
    // 10 and 20, give 500 - 30 * 30 / 2 = 50, times 6 is 300. Rounding can bring the difference
    // just under zero, hence the floor.
    return pixels <= 0 ? 0 : std::max(0.0, quantiserWeights[axis] * (squares[axis] - sum[axis] * sum[axis] / pixels));
  }
  double error() const { return spread(0) + spread(1) + spread(2); }
  std::array<double, 3> mean() const {
    const double count = std::max(pixels, 1.0);
    return {sum[0] / count, sum[1] / count, sum[2] / count};
  }
};

// A range of `occupied_`, `end` excluded. Boxes do not overlap, so cutting one may reorder its own
// cells without disturbing the others.
struct GIFQuantiser::Box {
  std::size_t begin = 0;
  std::size_t end = 0;
  Totals totals;
};

GIFQuantiser::GIFQuantiser() : histogram_(quantiserCells), lookup_(quantiserCells, 0) {}

void GIFQuantiser::count(std::span<const std::uint8_t> bgra, std::int64_t bytesPerRow, const GIFRect& rect,
                         std::span<const std::uint8_t> changed) {
  // Clears through the previous call's list instead of all 262144 cells, so it must run before
  // that list is emptied.
  for (const Occupied& cell : occupied_) histogram_[cell.cell] = {};
  occupied_.clear();
  cells_.clear();
  std::size_t flag = 0;
  for (std::int64_t y = rect.top; y < rect.top + rect.height; ++y) {
    const std::uint8_t* pixel = bgra.data() + y * bytesPerRow + 4 * rect.left;
    for (std::int64_t x = 0; x < rect.width; ++x, pixel += 4, ++flag) {
      if (!changed.empty() && changed[flag] == 0) continue;
      const std::uint32_t cell = quantiserCell(pixel[0], pixel[1], pixel[2]);
      Counted& counted = histogram_[cell];
      // The count is tested before it grows, so a cell is listed once, at its first pixel.
      if (counted.pixels++ == 0) cells_.push_back(cell);
      counted.sum[0] += pixel[2];
      counted.sum[1] += pixel[1];
      counted.sum[2] += pixel[0];
    }
  }
  // In order of first sight, which the picture alone decides: the same picture gives the same colours.
  for (const std::uint32_t cell : cells_) {
    const Counted& counted = histogram_[cell];
    const double pixels = static_cast<double>(counted.pixels);
    occupied_.push_back(
        Occupied{cell,
                 pixels,
                 {static_cast<double>(counted.sum[0]) / pixels, static_cast<double>(counted.sum[1]) / pixels,
                  static_cast<double>(counted.sum[2]) / pixels}});
  }
}

bool GIFQuantiser::cut(Box& box, Box& upper) {
  std::array<int, 3> axes{0, 1, 2};
  std::sort(axes.begin(), axes.end(), [&box](int a, int b) {
    // Equal spreads fall back to the axis number, so the order does not depend on how the sort
    // treats ties.
    return box.totals.spread(a) != box.totals.spread(b) ? box.totals.spread(a) > box.totals.spread(b) : a < b;
  });
  // Along the axis of widest spread that has two positions to cut between: the cut that leaves the
  // least error in the two halves.
  for (const int axis : axes) {
    // With the cells summed by position, each possible cut costs one join instead of a pass over
    // the box.
    std::array<Totals, quantiserLevels> levels{};
    for (std::size_t at = box.begin; at < box.end; ++at)
      levels[quantiserAxis(occupied_[at].cell, axis)].add(occupied_[at]);
    Totals below, lower;
    double least = std::numeric_limits<double>::max();
    int chosen = -1;
    for (int level = 0; level + 1 < quantiserLevels; ++level) {
      // A cut after an empty position parts the cells just as the cut before it did.
      if (levels[level].pixels <= 0) continue;
      below.join(levels[level]);
      const Totals above = box.totals.without(below);
      // Nothing is left for the upper half. When all cells share one position this comes at once,
      // `chosen` stays -1 and the next axis is tried.
      if (above.pixels <= 0) break;
      if (const double error = below.error() + above.error(); error < least) {
        least = error;
        chosen = level;
        lower = below;
      }
    }
    if (chosen < 0) continue;
    const auto first = occupied_.begin() + static_cast<std::ptrdiff_t>(box.begin);
    const auto last = occupied_.begin() + static_cast<std::ptrdiff_t>(box.end);
    const std::size_t kept =
        box.begin + static_cast<std::size_t>(std::partition(first, last,
                                                            [axis, chosen](const Occupied& cell) {
                                                              return quantiserAxis(cell.cell, axis) <= chosen;
                                                            }) -
                                             first);
    // Needs the box's old end and full totals, so it comes before both are narrowed to the lower
    // half.
    upper = Box{kept, box.end, box.totals.without(lower)};
    box.end = kept;
    box.totals = lower;
    return true;
  }
  return false;
}

std::vector<GIFQuantiser::Box> GIFQuantiser::split(std::size_t colours) {
  std::vector<Box> boxes;
  if (occupied_.size() <= colours) {
    for (std::size_t at = 0; at < occupied_.size(); ++at) {
      Box box{at, at + 1, {}};
      box.totals.add(occupied_[at]);
      boxes.push_back(box);
    }
    return boxes;
  }
  Box whole{0, occupied_.size(), {}};
  for (const Occupied& cell : occupied_) whole.totals.add(cell);
  boxes.push_back(whole);
  // Boxes that cannot be cut further stay, with an error of no interest.
  std::vector<double> errors{whole.totals.error()};
  while (boxes.size() < colours) {
    const auto chosen = static_cast<std::size_t>(std::max_element(errors.begin(), errors.end()) - errors.begin());
    if (errors[chosen] <= 0) break;
    Box upper;
    if (boxes[chosen].end - boxes[chosen].begin < 2 || !cut(boxes[chosen], upper)) {
      // Without this the same box would be picked again forever; at zero it loses to any box still
      // worth cutting.
      errors[chosen] = 0;
      continue;
    }
    errors[chosen] = boxes[chosen].totals.error();
    boxes.push_back(upper);
    errors.push_back(upper.totals.error());
  }
  return boxes;
}

void GIFQuantiser::quantise(std::span<const std::uint8_t> bgra, std::int64_t bytesPerRow, const GIFRect& rect,
                            std::span<const std::uint8_t> changed, GIFQuantised& result) {
  count(bgra, bytesPerRow, rect, changed);
  const bool anyUnchanged = std::find(changed.begin(), changed.end(), std::uint8_t{0}) != changed.end();
  // An index is one byte, so the transparent one takes its place out of the 256.
  const std::vector<Box> boxes = split(anyUnchanged ? 255 : 256);

  // Five boxes and a transparent index need 6 entries and get 8; the spare ones stay black.
  const std::size_t entries = std::max<std::size_t>(2, std::bit_ceil(boxes.size() + (anyUnchanged ? 1 : 0)));
  result.table.assign(3 * entries, 0);
  for (std::size_t index = 0; index < boxes.size(); ++index) {
    const std::array<double, 3> mean = boxes[index].totals.mean();
    for (int channel = 0; channel < 3; ++channel) {
      result.table[3 * index + channel] = static_cast<std::uint8_t>(std::clamp(mean[channel] + 0.5, 0.0, 255.0));
    }
    for (std::size_t at = boxes[index].begin; at < boxes[index].end; ++at) {
      lookup_[occupied_[at].cell] = static_cast<std::uint8_t>(index);
    }
  }
  // The first index after the boxes: at most 255, as there are at most 255 boxes then.
  result.transparent = anyUnchanged ? static_cast<int>(boxes.size()) : -1;

  result.indices.resize(static_cast<std::size_t>(rect.width * rect.height));
  std::size_t flag = 0;
  for (std::int64_t y = rect.top; y < rect.top + rect.height; ++y) {
    const std::uint8_t* pixel = bgra.data() + y * bytesPerRow + 4 * rect.left;
    for (std::int64_t x = 0; x < rect.width; ++x, pixel += 4, ++flag) {
      const bool kept = !changed.empty() && changed[flag] == 0;
      result.indices[flag] =
          kept ? static_cast<std::uint8_t>(result.transparent) : lookup_[quantiserCell(pixel[0], pixel[1], pixel[2])];
    }
  }
}

}  // namespace quorvel

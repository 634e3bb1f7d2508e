#include "Export/Engine/GIF/GIFQuantiser.h"

#include <algorithm>
#include <array>
#include <bit>

namespace quorvel {
namespace {

constexpr std::size_t quantiserCells = 1 << 15;

constexpr std::uint16_t quantiserCell(std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
  return static_cast<std::uint16_t>(((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3));
}

// A cell's red, green or blue position, 0 to 31.
constexpr int quantiserAxis(std::uint16_t cell, int axis) { return (cell >> (10 - 5 * axis)) & 31; }

}  // namespace

struct GIFQuantiser::Box {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::uint64_t pixels = 0;
  std::array<int, 3> low{};
  std::array<int, 3> high{};

  int widestAxis() const {
    int widest = 0;
    for (int axis = 1; axis < 3; ++axis) {
      if (high[axis] - low[axis] > high[widest] - low[widest]) widest = axis;
    }
    return widest;
  }
  std::uint64_t priority() const {
    const int axis = widestAxis();
    return end - begin < 2 ? 0 : pixels * static_cast<std::uint64_t>(high[axis] - low[axis] + 1);
  }
};

GIFQuantiser::GIFQuantiser() : counts_(quantiserCells, 0), sums_(3 * quantiserCells, 0), lookup_(quantiserCells, 0) {}

void GIFQuantiser::count(std::span<const std::uint8_t> bgra, std::int64_t bytesPerRow, const GIFRect& rect,
                         std::span<const std::uint8_t> changed) {
  for (const std::uint16_t cell : occupied_) {
    counts_[cell] = 0;
    sums_[3 * cell] = sums_[3 * cell + 1] = sums_[3 * cell + 2] = 0;
  }
  occupied_.clear();
  std::size_t flag = 0;
  for (std::int64_t y = rect.top; y < rect.top + rect.height; ++y) {
    const std::uint8_t* pixel = bgra.data() + y * bytesPerRow + 4 * rect.left;
    for (std::int64_t x = 0; x < rect.width; ++x, pixel += 4, ++flag) {
      if (!changed.empty() && changed[flag] == 0) continue;
      const std::uint16_t cell = quantiserCell(pixel[0], pixel[1], pixel[2]);
      if (counts_[cell]++ == 0) occupied_.push_back(cell);
      sums_[3 * cell] += pixel[2];
      sums_[3 * cell + 1] += pixel[1];
      sums_[3 * cell + 2] += pixel[0];
    }
  }
  // The order of first sight depends on the picture only; sorting makes the split independent of it.
  std::sort(occupied_.begin(), occupied_.end());
}

std::vector<GIFQuantiser::Box> GIFQuantiser::split(std::size_t colours) {
  const auto measure = [this](Box& box) {
    box.pixels = 0;
    box.low = {31, 31, 31};
    box.high = {0, 0, 0};
    for (std::size_t at = box.begin; at < box.end; ++at) {
      const std::uint16_t cell = occupied_[at];
      box.pixels += counts_[cell];
      for (int axis = 0; axis < 3; ++axis) {
        box.low[axis] = std::min(box.low[axis], quantiserAxis(cell, axis));
        box.high[axis] = std::max(box.high[axis], quantiserAxis(cell, axis));
      }
    }
  };
  std::vector<Box> boxes;
  if (occupied_.size() <= colours) {
    for (std::size_t at = 0; at < occupied_.size(); ++at)
      boxes.push_back(Box{at, at + 1, counts_[occupied_[at]], {}, {}});
    return boxes;
  }
  boxes.push_back(Box{0, occupied_.size(), 0, {}, {}});
  measure(boxes.front());
  while (boxes.size() < colours) {
    const auto chosen = std::max_element(boxes.begin(), boxes.end(),
                                         [](const Box& a, const Box& b) { return a.priority() < b.priority(); });
    if (chosen->priority() == 0) break;
    Box& box = *chosen;
    const int axis = box.widestAxis();
    const auto first = occupied_.begin() + static_cast<std::ptrdiff_t>(box.begin);
    const auto last = occupied_.begin() + static_cast<std::ptrdiff_t>(box.end);
    std::sort(first, last, [axis](std::uint16_t a, std::uint16_t b) {
      const int left = quantiserAxis(a, axis);
      const int right = quantiserAxis(b, axis);
      return left != right ? left < right : a < b;
    });
    std::uint64_t seen = 0;
    std::size_t middle = box.begin;
    while (middle < box.end - 1 && 2 * (seen + counts_[occupied_[middle]]) <= box.pixels)
      seen += counts_[occupied_[middle++]];
    if (middle == box.begin) middle = box.begin + 1;
    Box upper{middle, box.end, 0, {}, {}};
    box.end = middle;
    measure(box);
    measure(upper);
    boxes.push_back(upper);
  }
  return boxes;
}

GIFQuantised GIFQuantiser::quantise(std::span<const std::uint8_t> bgra, std::int64_t bytesPerRow, const GIFRect& rect,
                                    std::span<const std::uint8_t> changed) {
  count(bgra, bytesPerRow, rect, changed);
  const bool anyUnchanged = std::find(changed.begin(), changed.end(), std::uint8_t{0}) != changed.end();
  const std::vector<Box> boxes = split(anyUnchanged ? 255 : 256);

  GIFQuantised result;
  const std::size_t entries = std::max<std::size_t>(2, std::bit_ceil(boxes.size() + (anyUnchanged ? 1 : 0)));
  result.table.assign(3 * entries, 0);
  for (std::size_t index = 0; index < boxes.size(); ++index) {
    std::array<std::uint64_t, 3> sum{};
    for (std::size_t at = boxes[index].begin; at < boxes[index].end; ++at) {
      const std::uint16_t cell = occupied_[at];
      lookup_[cell] = static_cast<std::uint8_t>(index);
      for (int channel = 0; channel < 3; ++channel) sum[channel] += sums_[3 * cell + channel];
    }
    const std::uint64_t pixels = std::max<std::uint64_t>(boxes[index].pixels, 1);
    for (int channel = 0; channel < 3; ++channel) {
      result.table[3 * index + channel] = static_cast<std::uint8_t>((sum[channel] + pixels / 2) / pixels);
    }
  }
  if (anyUnchanged) result.transparent = static_cast<int>(boxes.size());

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
  return result;
}

}  // namespace quorvel

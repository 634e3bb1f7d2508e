#include "Understanding/Text/TextBandPlan.h"

#include <algorithm>
#include <cstdlib>

namespace quorvel::TextBandPlan {
namespace {

// Lines whose rows overlap, directly or through others: no cut can separate them.
struct LineStack {
  std::int64_t top = 0;
  std::int64_t bottom = 0;
  // The lines' area, which the reading time follows.
  double area = 0;
};

std::vector<LineStack> stacksOf(std::vector<PixelRect> lines, std::int64_t height) {
  std::erase_if(lines,
                [height](const PixelRect& line) { return line.isEmpty() || line.maxY() <= 0 || line.y >= height; });
  std::ranges::sort(lines, {}, &PixelRect::y);
  std::vector<LineStack> stacks;
  for (const PixelRect& line : lines) {
    const auto area = static_cast<double>(line.width) * static_cast<double>(line.height);
    if (!stacks.empty() && line.y < stacks.back().bottom) {
      stacks.back().bottom = std::max(stacks.back().bottom, line.maxY());
      stacks.back().area += area;
    } else {
      stacks.push_back({line.y, line.maxY(), area});
    }
  }
  return stacks;
}

}  // namespace

std::vector<PixelRect> bands(const std::vector<PixelRect>& lines, std::int64_t width, std::int64_t height,
                             std::int64_t count) {
  if (width < 1 || height < 1) return {};
  const std::vector<LineStack> stacks = stacksOf(lines, height);
  double total = 0;
  for (const LineStack& stack : stacks) total += stack.area;

  // The bands part after the stack whose share of the area before it comes nearest an even share.
  std::vector<std::size_t> partings;
  double before = 0;
  std::size_t next = 1;
  const auto wanted = static_cast<std::size_t>(
      std::max<std::int64_t>(std::min<std::int64_t>(count, static_cast<std::int64_t>(total / smallestBandArea)), 1));
  for (std::size_t i = 0; i + 1 < stacks.size() && next < wanted; ++i) {
    const double share = total * static_cast<double>(next) / static_cast<double>(wanted);
    const double withThis = before + stacks[i].area;
    before = withThis;
    // Parting after the following stack instead would come nearer the share: wait for it.
    if (withThis < share && std::abs(withThis + stacks[i + 1].area - share) < std::abs(withThis - share)) continue;
    partings.push_back(i);
    ++next;
  }

  std::vector<PixelRect> result;
  std::int64_t top = 0;
  for (const std::size_t after : partings) {
    const std::int64_t bottom = stacks[after + 1].top;
    result.push_back({0, top, width, bottom - top});
    top = stacks[after].bottom;
  }
  result.push_back({0, top, width, height - top});
  return result;
}

}  // namespace quorvel::TextBandPlan

/*
 * Stacks rows by adding up heights and gaps, then finds rows by binary search over the tops, which
 * requires heights and spacing that are not negative.
 */
#include "ProductUI/Models/Detail/LibraryLineRows.h"

#include <algorithm>

namespace quorvel {

void LibraryLineRows::reset(const std::vector<double>& heights, double spacing) {
  heights_ = heights;
  tops_.resize(heights.size());
  double top = 0;
  for (std::size_t row = 0; row < heights.size(); ++row) {
    tops_[row] = top;
    top += heights[row] + spacing;
  }
}

double LibraryLineRows::contentHeight() const { return tops_.empty() ? 0 : tops_.back() + heights_.back(); }

std::optional<std::size_t> LibraryLineRows::rowAt(double y) const {
  const auto after = std::upper_bound(tops_.begin(), tops_.end(), y);
  if (after == tops_.begin()) return std::nullopt;
  // The last row starting at or above y. Heights of 20 with spacing 4 give tops 0, 24, 48: y 22
  // picks row 0, whose bottom at 20 rules it out.
  const auto row = static_cast<std::size_t>(after - tops_.begin() - 1);
  if (y >= tops_[row] + heights_[row]) return std::nullopt;
  return row;
}

std::pair<std::size_t, std::size_t> LibraryLineRows::rowsIn(double from, double to) const {
  // The first row whose bottom passes `from`: bottoms rise with the tops.
  auto first = static_cast<std::size_t>(std::upper_bound(tops_.begin(), tops_.end(), from) - tops_.begin());
  if (first > 0 && tops_[first - 1] + heights_[first - 1] > from) --first;
  const auto end = static_cast<std::size_t>(std::lower_bound(tops_.begin(), tops_.end(), to) - tops_.begin());
  // Keeps a reversed stretch empty: with those rows, 50 to 10 finds first 2 and end 1, and returns
  // 2 and 2.
  return {first, std::max(first, end)};
}

}  // namespace quorvel

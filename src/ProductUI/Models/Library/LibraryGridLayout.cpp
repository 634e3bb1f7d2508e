/*
 * Cuts day sections into header and item rows, stacks them from top to bottom and answers
 * questions about points, bands and positions. The constructor works out the columns first, then
 * cell size, rows and tops, and the queries only read those. tops_ runs parallel to rows_ and
 * ascends, which the binary searches need.
 */
#include "ProductUI/Models/Library/LibraryGridLayout.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

std::vector<LibraryGridRow> LibraryGridRow::rows(const std::vector<LibrarySection>& sections, std::int64_t columns) {
  const std::size_t run = static_cast<std::size_t>(std::max<std::int64_t>(1, columns));
  std::size_t count = sections.size();
  // Rounds up, so 7 items in runs of 3 take 3 rows, the last holding one.
  for (const LibrarySection& section : sections) count += (section.count() + run - 1) / run;
  std::vector<LibraryGridRow> rows;
  rows.reserve(count);
  for (std::size_t index = 0; index < sections.size(); ++index) {
    const LibrarySection& section = sections[index];
    rows.push_back({Kind::day, index, section.begin, section.begin});
    for (std::size_t begin = section.begin; begin < section.end; begin += run) {
      rows.push_back({Kind::items, index, begin, std::min(section.end, begin + run)});
    }
  }
  return rows;
}

std::int64_t LibraryGridLayout::columns(double width) {
  // n cells need n * 170 + (n - 1) * 14 points besides the insets, so one gap is added before
  // dividing by 184: a width of 800 gives 782 / 184, thus 4. NaN, infinite and too narrow widths
  // end as 1 before the cast.
  const double fitting = std::floor((width - 2 * inset + gap) / (minimumCellWidth + gap));
  if (!std::isfinite(fitting) || fitting < 1) return 1;
  return static_cast<std::int64_t>(fitting);
}

double LibraryGridLayout::cellWidth(double width, std::int64_t columns) {
  const double count = static_cast<double>(std::max<std::int64_t>(1, columns));
  const double cell = (width - 2 * inset - (count - 1) * gap) / count;
  return std::isfinite(cell) ? std::max(1.0, cell) : 1.0;
}

// Members are initialised in the order the class declares them, so columns_ must stay ahead of
// cellWidth_ and rows_, and cellWidth_ ahead of cellHeight_.
LibraryGridLayout::LibraryGridLayout(const std::vector<LibrarySection>& sections, double width, TextHeights texts)
    : columns_(columns(width)),
      cellWidth_(cellWidth(width, columns_)),
      cellHeight_(2 * cellPadding + (std::max(0.0, cellWidth_ - 2 * cellPadding)) * 3.0 / 4.0 + cellSpacing +
                  texts.caption),
      headerHeight_(headerSpaceAbove + texts.header),
      rows_(LibraryGridRow::rows(sections, columns_)) {
  tops_.reserve(rows_.size());
  double top = inset;
  for (std::size_t row = 0; row < rows_.size(); ++row) {
    tops_.push_back(top);
    top += rowHeight(row) + gap;
    if (rows_[row].kind == LibraryGridRow::Kind::items) itemRows_.push_back(row);
  }
  // top has already moved a gap past the last row; that gap gives way to the inset.
  contentHeight_ = rows_.empty() ? 2 * inset : top - gap + inset;
}

double LibraryGridLayout::rowHeight(std::size_t row) const {
  return rows_[row].kind == LibraryGridRow::Kind::day ? headerHeight_ : cellHeight_;
}

std::pair<std::size_t, std::size_t> LibraryGridLayout::rowsMeeting(double top, double bottom) const {
  // The first row whose bottom lies below `top`, then every row that starts above `bottom`.
  auto first = std::upper_bound(tops_.begin(), tops_.end(), top);
  // The row before may start above the band and still reach into it; one step back is enough
  // because rows do not overlap.
  if (first != tops_.begin()) {
    const auto previous = std::prev(first);
    const std::size_t index = static_cast<std::size_t>(previous - tops_.begin());
    if (*previous + rowHeight(index) > top) first = previous;
  }
  const auto last = std::lower_bound(first, tops_.end(), bottom);
  return {static_cast<std::size_t>(first - tops_.begin()), static_cast<std::size_t>(last - tops_.begin())};
}

// Headers are left out of itemRows_ because they share their begin with the day's first item row.
// The last row starting at or before the position is the only one that can hold it.
std::optional<std::size_t> LibraryGridLayout::rowHolding(std::size_t position) const {
  const auto after =
      std::upper_bound(itemRows_.begin(), itemRows_.end(), position,
                       [this](std::size_t wanted, std::size_t row) { return wanted < rows_[row].begin; });
  if (after == itemRows_.begin()) return std::nullopt;
  const std::size_t row = *std::prev(after);
  if (position >= rows_[row].end) return std::nullopt;
  return row;
}

std::optional<LibraryGridLayout::Frame> LibraryGridLayout::cellFrame(std::size_t position) const {
  const std::optional<std::size_t> row = rowHolding(position);
  if (!row) return std::nullopt;
  const double column = static_cast<double>(position - rows_[*row].begin);
  return Frame{inset + column * (cellWidth_ + gap), tops_[*row], cellWidth_, cellHeight_};
}

std::optional<std::size_t> LibraryGridLayout::itemAt(double x, double y) const {
  // The band needs some height, since one ending at y would miss a row that starts exactly there.
  const auto [first, last] = rowsMeeting(y, y + 1e-9);
  if (first == last) return std::nullopt;
  const LibraryGridRow& row = rows_[first];
  if (row.kind != LibraryGridRow::Kind::items || y < tops_[first] || y >= tops_[first] + cellHeight_) {
    return std::nullopt;
  }
  const double along = x - inset;
  if (along < 0) return std::nullopt;
  const double stride = cellWidth_ + gap;
  const auto column = static_cast<std::size_t>(std::floor(along / stride));
  // The rest of the stride is the gap: with cells of 181.5, 190 points along lies in the gap after
  // column 0.
  if (along - static_cast<double>(column) * stride >= cellWidth_) return std::nullopt;
  const std::size_t position = row.begin + column;
  // Catches the empty places of a short row and points to the right of the last column.
  if (position >= row.end) return std::nullopt;
  return position;
}

double LibraryGridLayout::leastScroll(std::size_t row, double offset, double viewHeight) const {
  const double top = tops_[row];
  const double bottom = top + rowHeight(row);
  // A row taller than the view shows its top.
  if (top < offset || bottom - top > viewHeight) return top;
  // Lines up the bottom edges: a row from 650 to 810 in a 600 point view at offset 100 scrolls to
  // 210.
  if (bottom > offset + viewHeight) return bottom - viewHeight;
  return offset;
}

}  // namespace quorvel

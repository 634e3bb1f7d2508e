#pragma once
// The geometry of the library grid: as many equal columns as keep cells at least 170 points wide, day
// headers and rows of cells stacked with their tops as prefix sums, so that the rows in view, the cell
// under the pointer and the least scroll that shows a row are found by binary search, even over
// 100,000 items. Gaps between cells and rows, the insets and the space below the last row are empty
// space. Points throughout, y growing downwards.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "ProductUI/Models/Library/LibrarySection.h"

namespace quorvel {

// One row of the grid: a day's header, or a run of at most `columns` consecutive items of one day.
struct LibraryGridRow {
  enum class Kind { day, items };
  Kind kind = Kind::items;
  std::size_t section = 0;
  // Positions [begin, end) in the shown list; empty for a header.
  std::size_t begin = 0;
  std::size_t end = 0;

  // Every day's header, then its items cut into runs of `columns` (fewer than one counts as one).
  static std::vector<LibraryGridRow> rows(const std::vector<LibrarySection>& sections, std::int64_t columns);

  bool operator==(const LibraryGridRow&) const = default;
};

class LibraryGridLayout {
 public:
  static constexpr double inset = 16;
  static constexpr double gap = 14;
  static constexpr double minimumCellWidth = 170;
  static constexpr double headerSpaceAbove = 4;
  static constexpr double cellPadding = 6;
  static constexpr double cellSpacing = 5;

  struct Frame {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool operator==(const Frame&) const = default;
  };

  // The heights of the texts: a header's line and a cell's caption line.
  struct TextHeights {
    double header = 20;
    double caption = 16;
  };

  static std::int64_t columns(double width);
  static double cellWidth(double width, std::int64_t columns);

  LibraryGridLayout() = default;
  LibraryGridLayout(const std::vector<LibrarySection>& sections, double width, TextHeights texts);

  std::int64_t columnCount() const { return columns_; }
  double cellWidth() const { return cellWidth_; }
  // A cell: padding, a 4:3 picture, spacing, the caption line, padding.
  double cellHeight() const { return cellHeight_; }
  double contentHeight() const { return contentHeight_; }
  const std::vector<LibraryGridRow>& rows() const { return rows_; }
  double rowTop(std::size_t row) const { return tops_[row]; }
  double rowHeight(std::size_t row) const;

  // Rows that meet the band [top, bottom), as [first, last).
  std::pair<std::size_t, std::size_t> rowsMeeting(double top, double bottom) const;
  // The cell of the item at a position of the shown list; none when no row holds it.
  std::optional<Frame> cellFrame(std::size_t position) const;
  std::optional<std::size_t> rowHolding(std::size_t position) const;
  // The position whose cell is under the point; none over a header or empty space.
  std::optional<std::size_t> itemAt(double x, double y) const;
  // The scroll offset that shows the whole row with the least movement from `offset`.
  double leastScroll(std::size_t row, double offset, double viewHeight) const;

 private:
  std::int64_t columns_ = 1;
  double cellWidth_ = 1;
  double cellHeight_ = 0;
  double headerHeight_ = 0;
  double contentHeight_ = 0;
  std::vector<LibraryGridRow> rows_;
  std::vector<double> tops_;
  // The index in rows_ of every items row, in order, for finding a position's row.
  std::vector<std::size_t> itemRows_;
};

}  // namespace quorvel

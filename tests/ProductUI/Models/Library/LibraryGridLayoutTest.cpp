// The grid's geometry: columns by width, rows by day, the rows in view, the cell under a point, and
// the least scroll that shows a row.
#include "ProductUI/Models/Library/LibraryGridLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorvel {
namespace {

// Turns counts into sections whose half-open ranges follow each other without gaps: {3, 2} gives
// [0, 3) and [3, 5). The days lie 24 hours apart from the epoch on.
std::vector<LibrarySection> daysOf(const std::vector<std::size_t>& counts) {
  std::vector<LibrarySection> sections;
  std::size_t begin = 0;
  for (std::size_t count : counts) {
    sections.push_back({std::chrono::system_clock::time_point(std::chrono::hours(24 * sections.size())),
                        LibraryDayTitle::today(), begin, begin + count});
    begin += count;
  }
  return sections;
}

TEST(LibraryGridLayout, columnsKeepCellsAtLeast170PointsWide) {
  struct Case {
    double width;
    std::int64_t columns;
    double cellWidth;
  };
  // The sides take 16 points each and a gap takes 14. 386 leaves 354, exactly two cells of 170 and
  // a gap; one point less leaves room for one cell of 353. 1000 leaves 968, and five cells share
  // 968 − 56 = 912. A width below the insets still gives one column, one point wide.
  for (const Case& sample : {Case{386, 2, 170}, Case{385, 1, 353}, Case{1000, 5, 182.4}, Case{20, 1, 1}}) {
    EXPECT_EQ(LibraryGridLayout::columns(sample.width), sample.columns) << sample.width;
    EXPECT_DOUBLE_EQ(LibraryGridLayout::cellWidth(sample.width, sample.columns), sample.cellWidth) << sample.width;
  }
}

TEST(LibraryGridLayout, eachDayHasAHeaderAndRowsOfAtMostTheColumns) {
  // A day begins a new row even if the last one has room: seven items in threes end with a row of
  // one, and the next day's two do not fill it up. A header holds no items, so its range is empty
  // and sits where its day starts.
  const std::vector<LibraryGridRow> rows = LibraryGridRow::rows(daysOf({7, 2}), 3);
  using Kind = LibraryGridRow::Kind;
  const std::vector<LibraryGridRow> expected{{Kind::day, 0, 0, 0},   {Kind::items, 0, 0, 3}, {Kind::items, 0, 3, 6},
                                             {Kind::items, 0, 6, 7}, {Kind::day, 1, 7, 7},   {Kind::items, 1, 7, 9}};
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(LibraryGridRow::rows(daysOf({2}), 0).size(), 3u) << "fewer than one column counts as one";
}

class LibraryGridGeometry : public ::testing::Test {
 protected:
  // Two columns of 170 points: cells 6 + 158 × 3/4 + 5 + 16 + 6 = 151.5 high; headers 4 + 20.
  LibraryGridLayout layout{daysOf({3, 2}), 386, {20, 16}};
};

// The first row starts after the inset of 16, and 14 points separate rows, headers included. The
// last row is followed by the inset alone, with no gap before it.
TEST_F(LibraryGridGeometry, rowTopsAreTheSumsOfTheRowsAboveAndTheirGaps) {
  ASSERT_EQ(layout.rows().size(), 5u);
  EXPECT_DOUBLE_EQ(layout.cellHeight(), 151.5);
  EXPECT_DOUBLE_EQ(layout.rowTop(0), 16);
  EXPECT_DOUBLE_EQ(layout.rowTop(1), 16 + 24 + 14);
  EXPECT_DOUBLE_EQ(layout.rowTop(2), 54 + 151.5 + 14);
  EXPECT_DOUBLE_EQ(layout.rowTop(3), 219.5 + 151.5 + 14);
  EXPECT_DOUBLE_EQ(layout.contentHeight(), 385 + 24 + 14 + 151.5 + 16);
}

TEST_F(LibraryGridGeometry, theRowsInViewAreThoseThatMeetTheBand) {
  // The pair is a half-open range of rows. The band ends above the first header at 16, so the
  // range is empty.
  EXPECT_EQ(layout.rowsMeeting(0, 10), (std::pair<std::size_t, std::size_t>{0, 0}));
  EXPECT_EQ(layout.rowsMeeting(0, 60), (std::pair<std::size_t, std::size_t>{0, 2}));
  // Row 1 ends at 205.5 and row 2 starts at 219.5, so the band meets neither; the empty range
  // still points to the next row.
  EXPECT_EQ(layout.rowsMeeting(206, 219), (std::pair<std::size_t, std::size_t>{2, 2})) << "only the gap below row 1";
  EXPECT_EQ(layout.rowsMeeting(300, 5000), (std::pair<std::size_t, std::size_t>{2, 5}));
}

TEST_F(LibraryGridGeometry, onlyCellsAreHitAndGapsAreEmptySpace) {
  EXPECT_EQ(layout.itemAt(20, 60), 0u);
  EXPECT_EQ(layout.itemAt(16 + 170 + 14 + 1, 60), 1u);
  EXPECT_FALSE(layout.itemAt(16 + 170 + 5, 60)) << "between two cells";
  EXPECT_FALSE(layout.itemAt(10, 60)) << "the inset";
  EXPECT_FALSE(layout.itemAt(20, 30)) << "a header";
  EXPECT_FALSE(layout.itemAt(20, 54 + 151.5 + 7)) << "between two rows";
  EXPECT_EQ(layout.itemAt(20, 230), 2u);
  // Row 2 holds only item 2. The point lies where a second cell would be, and must not pick item 3
  // from the next day.
  EXPECT_FALSE(layout.itemAt(250, 230)) << "beyond a short last row";
  EXPECT_FALSE(layout.itemAt(20, layout.contentHeight() - 5)) << "below the last row";
}

TEST_F(LibraryGridGeometry, aCellFrameIsFoundFromItsPosition) {
  // The second cell starts at 16 + 170 + 14 = 200.
  EXPECT_EQ(layout.cellFrame(1), (LibraryGridLayout::Frame{200, 54, 170, 151.5}));
  EXPECT_EQ(layout.rowHolding(4), 4u);
  // There are five items, so position 5 is one past the end and has no frame.
  EXPECT_FALSE(layout.cellFrame(5));
}

TEST_F(LibraryGridGeometry, theLeastScrollShowsTheWholeRow) {
  // Row 4 (219.5 + 151.5 + 14 + 24 + 14 = 423 ... 574.5): below a 300-point view at 0, it ends at its bottom edge.
  EXPECT_DOUBLE_EQ(layout.leastScroll(4, 0, 300), 574.5 - 300);
  EXPECT_DOUBLE_EQ(layout.leastScroll(1, 400, 300), 54) << "above: the row at the top edge";
  EXPECT_DOUBLE_EQ(layout.leastScroll(1, 40, 300), 40) << "already whole in view";
  // The row is 151.5 high and the view 100, so it can't fit whole; its top wins over its bottom.
  EXPECT_DOUBLE_EQ(layout.leastScroll(1, 0, 100), 54) << "taller than the view: its top";
}

TEST(LibraryGridLayout, aHundredThousandItemsFindTheirRowsAtTheEnd) {
  // 1280 points give six columns, so each day of 100 items takes a header and 17 rows, the last
  // with four items: 18,000 rows in all.
  const LibraryGridLayout layout(daysOf(std::vector<std::size_t>(1000, 100)), 1280, {20, 16});
  const auto [first, last] = layout.rowsMeeting(layout.contentHeight() - 800, layout.contentHeight());
  ASSERT_LT(first, last);
  EXPECT_EQ(last, layout.rows().size());
  EXPECT_EQ(layout.rows().back().end, 100'000u);
  EXPECT_EQ(layout.itemAt(20, layout.rowTop(layout.rows().size() - 1) + 10), layout.rows().back().begin);
}

}  // namespace
}  // namespace quorvel

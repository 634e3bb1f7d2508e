// The flow of a transcript line's words and the stacked rows of the line list.
#include "ProductUI/Models/Detail/LibraryWordFlow.h"

#include <gtest/gtest.h>

#include "ProductUI/Models/Detail/LibraryLineRows.h"

namespace quorvel {
namespace {

using Point = LibraryWordFlow::Point;
using Size = LibraryWordFlow::Size;

TEST(LibraryWordFlowTest, WordsWrapWhenTheNextWouldPassTheWidth) {
  // The gaps are 1 between words and 2 between rows. 60 + 1 + 30 = 91 fits into 100, but 91 + 1 +
  // 20 = 112 does not, so the third word starts a row at 16 + 2 = 18.
  const LibraryWordFlow flow{1, 2};
  const std::vector<Size> words{{60, 16}, {30, 16}, {20, 16}};
  const LibraryWordFlow::Placed placed = flow.place(words, 100);
  EXPECT_EQ(placed.positions, (std::vector<Point>{{0, 0}, {61, 0}, {0, 18}}));
  EXPECT_EQ(placed.size, (Size{91, 34}));
  EXPECT_EQ(flow.height(words, 100), 34);
  EXPECT_EQ(flow.place(words, std::nullopt).size, (Size{112, 16})) << "without a width one row";
}

TEST(LibraryWordFlowTest, AWordWiderThanTheWidthStandsAloneAndSticksOut) {
  const LibraryWordFlow flow{1, 2};
  const LibraryWordFlow::Placed alone = flow.place(std::vector<Size>{{150, 16}}, 100);
  EXPECT_EQ(alone.positions, (std::vector<Point>{{0, 0}}));
  EXPECT_EQ(alone.size, (Size{150, 16}));
  // The wide word leaves the row of the first, and the last cannot join it, which gives three rows
  // 18 apart. No empty row is put before a word that is too wide.
  const LibraryWordFlow::Placed between = flow.place(std::vector<Size>{{10, 16}, {150, 16}, {10, 16}}, 100);
  EXPECT_EQ(between.positions, (std::vector<Point>{{0, 0}, {0, 18}, {0, 36}}));
  EXPECT_EQ(flow.place(std::vector<Size>{}, 100).size, (Size{0, 0}));
}

TEST(LibraryLineRowsTest, RowsAreFoundByPointAndByStretch) {
  LibraryLineRows rows;
  // The rows cover 0 to 10, 12 to 32 and 34 to 44. A row includes its top but not its bottom.
  rows.reset({10, 20, 10}, 2);
  EXPECT_EQ(rows.top(2), 34);
  EXPECT_EQ(rows.contentHeight(), 44);
  EXPECT_EQ(rows.rowAt(0), 0U);
  EXPECT_EQ(rows.rowAt(11), std::nullopt) << "the gap";
  EXPECT_EQ(rows.rowAt(12), 1U);
  EXPECT_EQ(rows.rowAt(44), std::nullopt);
  EXPECT_EQ(rows.rowAt(-1), std::nullopt);
  // The result is a first index and an end index that is not included.
  EXPECT_EQ(rows.rowsIn(0, 5), (std::pair<std::size_t, std::size_t>{0, 1}));
  EXPECT_EQ(rows.rowsIn(9, 13), (std::pair<std::size_t, std::size_t>{0, 2}));
  EXPECT_EQ(rows.rowsIn(33, 100), (std::pair<std::size_t, std::size_t>{2, 3})) << "the gap before the last";
  EXPECT_EQ(rows.rowsIn(31, 100), (std::pair<std::size_t, std::size_t>{1, 3}));
  // Past the last row the range is empty and sits at the row count.
  EXPECT_EQ(rows.rowsIn(100, 200), (std::pair<std::size_t, std::size_t>{3, 3}));
  rows.reset({}, 2);
  // Without rows no gap is subtracted, so the height is 0 and not -2.
  EXPECT_EQ(rows.contentHeight(), 0);
  EXPECT_EQ(rows.rowsIn(0, 10), (std::pair<std::size_t, std::size_t>{0, 0}));
}

}  // namespace
}  // namespace quorvel

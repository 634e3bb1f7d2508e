/*
 * Computes two rectangles for every tile: a cell, which shares no pixel with another cell, and a
 * rect, which widens the cell into its neighbours. Neighbouring cells take their common border
 * from the same edge calculation, so they cover the picture without gaps. The counts are reduced
 * before any edge is taken, or cells could be empty.
 */
#include "Understanding/Text/TilePlan.h"

#include <algorithm>

namespace quorvel::TilePlan {
namespace {

// ⌊length × index ÷ count⌋ for 0 ≤ index ≤ count ≤ length, without the overflow of the product.
std::int64_t edge(std::int64_t length, std::int64_t index, std::int64_t count) {
  // With length 10, index 2 and count 3 this gives 3 × 2 + ⌊1 × 2 ÷ 3⌋ = 6, the same as ⌊20 ÷ 3⌋.
  return (length / count) * index + (length % count) * index / count;
}

}  // namespace

std::vector<TextTile> tiles(std::int64_t width, std::int64_t height, TileLayout layout, std::int64_t overlap) {
  if (width < 1 || height < 1) return {};
  const std::int64_t columns = std::min(layout.columns(), width);
  const std::int64_t rows = std::min(layout.rows(), height);
  const std::int64_t reach = std::max<std::int64_t>(overlap, 0);

  std::vector<TextTile> tiles;
  tiles.reserve(static_cast<std::size_t>(columns * rows));
  for (std::int64_t row = 0; row < rows; ++row) {
    const std::int64_t top = edge(height, row, rows);
    const std::int64_t bottom = edge(height, row + 1, rows);
    for (std::int64_t column = 0; column < columns; ++column) {
      const std::int64_t left = edge(width, column, columns);
      const std::int64_t right = edge(width, column + 1, columns);
      // Written so that a huge overlap cannot overflow: it only ever reaches the picture's border.
      const std::int64_t rectLeft = column > 0 ? left - std::min(reach, left) : left;
      const std::int64_t rectTop = row > 0 ? top - std::min(reach, top) : top;
      // For width 3000, two columns and overlap 96, the cells meet at 1500 and the rects span 0 to
      // 1596 and 1404 to 3000.
      const std::int64_t rectRight = column < columns - 1 ? right + std::min(reach, width - right) : right;
      const std::int64_t rectBottom = row < rows - 1 ? bottom + std::min(reach, height - bottom) : bottom;
      tiles.push_back(TextTile{
          .rect = {rectLeft, rectTop, rectRight - rectLeft, rectBottom - rectTop},
          .cell = {left, top, right - left, bottom - top},
      });
    }
  }
  return tiles;
}

}  // namespace quorvel::TilePlan

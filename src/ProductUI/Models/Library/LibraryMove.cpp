/*
 * Finds the day holding the position, then steps through the flat list or by rows within that day,
 * crossing to the neighbouring day at its edge. Sections must be contiguous and none empty, as
 * count() - 1 would wrap round.
 */
#include "ProductUI/Models/Library/LibraryMove.h"

#include <algorithm>

namespace quorvel {

std::optional<std::size_t> index(LibraryMove move, std::size_t from, std::int64_t columns,
                                 const std::vector<LibrarySection>& sections) {
  const auto section = std::find_if(sections.begin(), sections.end(),
                                    [&](const LibrarySection& each) { return from >= each.begin && from < each.end; });
  if (section == sections.end()) return std::nullopt;
  const std::size_t width = static_cast<std::size_t>(std::max<std::int64_t>(columns, 1));
  const std::size_t row = (from - section->begin) / width;
  const std::size_t column = (from - section->begin) % width;
  switch (move) {
    case LibraryMove::left:
      if (from > sections.front().begin) return from - 1;
      return std::nullopt;
    case LibraryMove::right:
      if (from + 1 < sections.back().end) return from + 1;
      return std::nullopt;
    case LibraryMove::up: {
      if (from >= section->begin + width) return from - width;
      if (section == sections.begin()) return std::nullopt;
      const LibrarySection& previous = *std::prev(section);
      // Aims at the same column of the previous day's last row: over [0, 7) with 5 columns, column
      // 3 aims at 8 and lands on 6.
      const std::size_t lastRow = (previous.count() - 1) / width;
      return std::min(previous.end - 1, previous.begin + lastRow * width + column);
    }
    case LibraryMove::down: {
      if (from + width < section->end) return from + width;
      // A shorter row still follows in this day: from 3 in [0, 7) with 5 columns, 8 is past the
      // end, so the step lands on 6.
      if (row < (section->count() - 1) / width) return section->end - 1;
      if (std::next(section) == sections.end()) return std::nullopt;
      const LibrarySection& next = *std::next(section);
      return next.begin + std::min(next.count() - 1, column);
    }
  }
  return std::nullopt;
}

}  // namespace quorvel

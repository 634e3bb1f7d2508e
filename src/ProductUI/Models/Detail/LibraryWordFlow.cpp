/*
 * Both methods run the same walk, so a height always agrees with the placing; only the callback
 * differs, keeping each corner or dropping it.
 */
#include "ProductUI/Models/Detail/LibraryWordFlow.h"

#include <algorithm>
#include <limits>

namespace quorvel {

namespace {

// Walks the words as the flow places them, telling `at` each word's index and corner; gives the size.
template <class At>
LibraryWordFlow::Size flowWords(const LibraryWordFlow& flow, std::span<const LibraryWordFlow::Size> words, double width,
                                At&& at) {
  double x = 0;
  double y = 0;
  double rowHeight = 0;
  double widest = 0;
  for (std::size_t index = 0; index < words.size(); ++index) {
    const LibraryWordFlow::Size& word = words[index];
    // The first test keeps a too wide word at a row's start from leaving an empty row above it.
    // With width 100, spacing 5 and words 60 and 40 wide, 65 + 40 passes 100 and the second word
    // wraps.
    if (x > 0 && x + word.width > width) {
      x = 0;
      y += rowHeight + flow.lineSpacing;
      rowHeight = 0;
    }
    at(index, LibraryWordFlow::Point{x, y});
    x += word.width + flow.spacing;
    // The gap after the row's last word does not count towards its width.
    widest = std::max(widest, x - flow.spacing);
    rowHeight = std::max(rowHeight, word.height);
  }
  return {widest, y + rowHeight};
}

}  // namespace

LibraryWordFlow::Placed LibraryWordFlow::place(std::span<const Size> words, std::optional<double> width) const {
  Placed placed;
  placed.positions.resize(words.size());
  placed.size = flowWords(*this, words, width.value_or(std::numeric_limits<double>::infinity()),
                          [&placed](std::size_t index, Point corner) { placed.positions[index] = corner; });
  return placed;
}

double LibraryWordFlow::height(std::span<const Size> words, double width) const {
  return flowWords(*this, words, width, [](std::size_t, Point) {}).height;
}

}  // namespace quorvel

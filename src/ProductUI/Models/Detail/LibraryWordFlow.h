#pragma once
// The flow of a transcript line's words: each word at its own size, left to right, a new row when the
// next word would pass the width. A word wider than the width stands alone on its row and sticks out.
#include <optional>
#include <span>
#include <vector>

namespace quorvel {

struct LibraryWordFlow {
  struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
  };
  struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
  };
  struct Placed {
    // The top-left corner of each word, from the flow's corner.
    std::vector<Point> positions;
    // The widest row and the rows' height.
    Size size;
  };

  double spacing = 0;
  double lineSpacing = 0;

  // Without a width the words stay on one row.
  Placed place(std::span<const Size> words, std::optional<double> width) const;
  // The same height as `place` gives, without keeping the positions.
  double height(std::span<const Size> words, double width) const;
};

}  // namespace quorvel

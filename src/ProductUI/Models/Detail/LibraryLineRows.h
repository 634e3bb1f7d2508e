#pragma once
// The rows of a long list stacked top to bottom with a fixed gap: tops as prefix sums, so that the rows
// a stretch of the list shows and the row at a point are found by binary search.
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace quorvel {

class LibraryLineRows {
 public:
  void reset(const std::vector<double>& heights, double spacing);

  std::size_t count() const { return heights_.size(); }
  double top(std::size_t row) const { return tops_[row]; }
  double height(std::size_t row) const { return heights_[row]; }
  // The last row's bottom; 0 without rows.
  double contentHeight() const;
  // The row under `y`; none in a gap or outside the rows.
  std::optional<std::size_t> rowAt(double y) const;
  // The rows that reach into `from` ... `to`: first and one past the last.
  std::pair<std::size_t, std::size_t> rowsIn(double from, double to) const;

 private:
  std::vector<double> heights_;
  std::vector<double> tops_;
};

}  // namespace quorvel

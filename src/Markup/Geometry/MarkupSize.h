#pragma once
// A width and a height in picture pixels.
namespace quorvel {

struct MarkupSize {
  double width = 0;
  double height = 0;

  bool operator==(const MarkupSize&) const = default;
};

}  // namespace quorvel

#pragma once
// Picks at most 256 colours for the changed pixels of one picture and gives each pixel its colour's
// index. Deterministic, so that encoding the same pictures twice gives the same bytes (an exact size
// estimate equals the file): colours are counted in a 15-bit histogram and the occupied cells are split
// by median cut, each group coloured by the mean of its pixels. Pixels left unchanged get a transparent
// index of their own. Keeps its buffers between pictures; one thread at a time.
#include <cstdint>
#include <span>
#include <vector>

namespace quorvel {

struct GIFRect {
  std::int64_t left = 0;
  std::int64_t top = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;
};

struct GIFQuantised {
  // Red, green, blue per entry; a power of two of entries, at least 2.
  std::vector<std::uint8_t> table;
  // One per pixel of the rectangle, rows from the top.
  std::vector<std::uint8_t> indices;
  // The index of unchanged pixels; -1 when every pixel changed.
  int transparent = -1;
};

class GIFQuantiser {
 public:
  GIFQuantiser();

  // The pixels of `rect` in a BGRA picture; `changed` holds one flag per pixel of the rectangle, or
  // nothing when all of them changed.
  GIFQuantised quantise(std::span<const std::uint8_t> bgra, std::int64_t bytesPerRow, const GIFRect& rect,
                        std::span<const std::uint8_t> changed);

 private:
  struct Box;

  void count(std::span<const std::uint8_t> bgra, std::int64_t bytesPerRow, const GIFRect& rect,
             std::span<const std::uint8_t> changed);
  std::vector<Box> split(std::size_t colours);

  std::vector<std::uint32_t> counts_;
  std::vector<std::uint64_t> sums_;
  std::vector<std::uint8_t> lookup_;
  std::vector<std::uint16_t> occupied_;
};

}  // namespace quorvel

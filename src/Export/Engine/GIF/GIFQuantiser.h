#pragma once
// Picks at most 256 colours for the changed pixels of one picture and gives each pixel its colour's
// index. Deterministic, so that encoding the same pictures twice gives the same bytes (an exact size
// estimate equals the file). Colours are counted in a histogram of 6 bits a channel; the group of cells
// whose pixels lie farthest from their mean (brightness weighing most) is cut in two where that leaves
// the least error, until there are enough groups; each group is coloured by the mean of its pixels.
// Pixels left unchanged get a transparent index of their own. Keeps its buffers between pictures; one
// thread at a time.
#include <array>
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

  // The pixels of `rect` in a BGRA picture, into `into`, whose buffers are reused; `changed` holds one
  // flag per pixel of the rectangle, or nothing when all of them changed.
  void quantise(std::span<const std::uint8_t> bgra, std::int64_t bytesPerRow, const GIFRect& rect,
                std::span<const std::uint8_t> changed, GIFQuantised& into);

 private:
  // One cell that holds pixels of the picture, and the mean of their red, green and blue.
  struct Occupied {
    std::uint32_t cell = 0;
    double pixels = 0;
    std::array<double, 3> mean{};
  };
  struct Totals;
  struct Box;

  void count(std::span<const std::uint8_t> bgra, std::int64_t bytesPerRow, const GIFRect& rect,
             std::span<const std::uint8_t> changed);
  std::vector<Box> split(std::size_t colours);
  // Cuts `box` in two, leaving the lower half in it and the upper in `upper`; false when it cannot.
  bool cut(Box& box, Box& upper);

  // The pixels of one cell and the sums of their red, green and blue.
  struct Counted {
    std::uint64_t pixels = 0;
    std::array<std::uint64_t, 3> sum{};
  };
  std::vector<Counted> histogram_;
  std::vector<std::uint8_t> lookup_;
  std::vector<std::uint32_t> cells_;
  std::vector<Occupied> occupied_;
};

}  // namespace quorvel

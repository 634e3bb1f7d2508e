#pragma once
// Stretches of a mix, by frame number from its first frame, whose peaks must stay lower than the
// limiter's ceiling: where the encoded sound came out louder than the mix that went in. Everywhere else
// nothing is lowered.
#include <cstdint>
#include <limits>
#include <map>

namespace quorvel {

class MixCeilings {
 public:
  // The highest level allowed from a frame on (infinite where nothing is lowered), and the first frame
  // after it whose level may differ.
  struct Span {
    double level = std::numeric_limits<double>::infinity();
    std::int64_t until = std::numeric_limits<std::int64_t>::max();
  };

  // Frames `first` to `end` (excluded) stay at most at `level`, and under any level set before.
  void lower(std::int64_t first, std::int64_t end, double level);
  Span at(std::int64_t frame) const;
  bool isEmpty() const { return changes_.empty(); }

 private:
  // The frames where the level changes, and the level from there on.
  std::map<std::int64_t, double> changes_;
};

}  // namespace quorvel

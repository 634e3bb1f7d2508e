#include "Export/Engine/Movie/MixLimiter.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quorvel {

MixLimiter::MixLimiter(std::int64_t lookAhead, double releaseFrames, MixCeilings lowered)
    : window_(std::max<std::int64_t>(lookAhead, 1)),
      release_(releaseFrames > 0 ? 1.0 - std::exp(-1.0 / releaseFrames) : 1.0),
      lowered_(std::move(lowered)),
      left_(static_cast<std::size_t>(window_)),
      right_(static_cast<std::size_t>(window_)),
      wanted_(static_cast<std::size_t>(window_)),
      minima_(static_cast<std::size_t>(window_)),
      held_(static_cast<std::size_t>(window_)) {
  reset();
}

void MixLimiter::reset() {
  minimaFirst_ = 0;
  minimaCount_ = 0;
  std::fill(held_.begin(), held_.end(), 0.0);
  heldSum_ = 0;
  lastHeld_ = 1;
  taken_ = 0;
  mixEnd_ = window_ - 1;
  loweredSpan_ = lowered_.at(-window_);
  float left = 0;
  float right = 0;
  for (std::int64_t frame = 0; frame < window_ - 1; ++frame) step(0, 0, left, right);
}

std::int64_t MixLimiter::process(const float* left, const float* right, std::int64_t count, float* outLeft,
                                 float* outRight) {
  std::int64_t made = 0;
  for (std::int64_t frame = 0; frame < count; ++frame) {
    ++mixEnd_;
    if (step(left[frame], right[frame], outLeft[made], outRight[made])) ++made;
  }
  return made;
}

std::int64_t MixLimiter::finish(float* outLeft, float* outRight) {
  std::int64_t made = 0;
  for (std::int64_t frame = 0; frame < window_ - 1; ++frame) {
    if (step(0, 0, outLeft[made], outRight[made])) ++made;
  }
  reset();
  return made;
}

// Each frame asks for the gain that brings it to the ceiling, or to its stretch's lower level, when it
// is over that level: a peak
// between the ceiling and full scale fits the mix but not the encoded movie, whose encoder lifts it
// over full scale. A frame's
// gain is the mean, over the window of frames before it, of each window's lowest wanted gain after
// the release; every one of those windows holds the frame itself, so the mean never lets it past
// what it asked for, and the gain comes down over a window instead of at once.
bool MixLimiter::step(float left, float right, float& outLeft, float& outRight) {
  const std::int64_t frame = taken_++;
  const auto slotOf = [this](std::int64_t number) { return static_cast<std::size_t>(number % window_); };
  left_[slotOf(frame)] = left;
  right_[slotOf(frame)] = right;
  // The window of silence before the mix shifts the mix's frame numbers.
  const std::int64_t mixFrame = frame - (window_ - 1);
  if (mixFrame >= loweredSpan_.until) loweredSpan_ = lowered_.at(mixFrame);
  const double level = std::min(ceiling, loweredSpan_.level);
  const double peak = std::max(std::fabs(left), std::fabs(right));
  const double wanted = peak > level ? level / peak : 1.0;
  wanted_[slotOf(frame)] = wanted;
  // The window that ends with this frame begins at `done`, the frame that comes out now.
  const std::int64_t done = frame - window_ + 1;
  while (minimaCount_ > 0 && minima_[slotOf(minimaFirst_)] < done) {
    ++minimaFirst_;
    --minimaCount_;
  }
  while (minimaCount_ > 0 && wanted_[slotOf(minima_[slotOf(minimaFirst_ + minimaCount_ - 1)])] >= wanted) {
    --minimaCount_;
  }
  minima_[slotOf(minimaFirst_ + minimaCount_)] = frame;
  ++minimaCount_;
  if (done < 0) return false;
  const double held =
      std::min(wanted_[slotOf(minima_[slotOf(minimaFirst_)])], lastHeld_ + (1.0 - lastHeld_) * release_);
  lastHeld_ = held;
  heldSum_ += held - held_[slotOf(done)];
  held_[slotOf(done)] = held;
  // Summed afresh once a window, so that a mix that fits comes out exactly as it went in.
  if (slotOf(done) == static_cast<std::size_t>(window_ - 1)) {
    heldSum_ = 0;
    for (const double gain : held_) heldSum_ += gain;
  }
  if (done < window_ - 1 || done >= mixEnd_) return false;
  const double gain = heldSum_ / static_cast<double>(window_);
  outLeft = static_cast<float>(left_[slotOf(done)] * gain);
  outRight = static_cast<float>(right_[slotOf(done)] * gain);
  return true;
}

}  // namespace quorvel

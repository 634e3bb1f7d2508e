#pragma once
// Keeps a stereo mix within full scale once encoded, without touching one that fits. Where the sum goes
// over the ceiling, or over a lower level given for that stretch, the gain of both channels comes down,
// smoothly and ahead of the peak, to that level, and comes back up over a fraction of a second; a mix
// that never goes over comes out unchanged. Looking ahead costs a delay: the mix comes out `lookAhead` - 1 frames
// late, and finish() hands out what is still held. Its storage is made once; one thread at a time.
#include <cstdint>
#include <vector>

#include "Export/Engine/Movie/MixCeilings.h"

namespace quorvel {

class MixLimiter {
 public:
  // The level a limited peak is brought to, and the level over which a peak is limited: about -1 dBFS,
  // as the sound encoder lifts a peak, most of all just after a sharp onset; where a decibel of room is
  // not enough, `lowered` brings a stretch lower still.
  static constexpr double ceiling = 0.89;

  // `lookAhead` frames (at least 1) over which the gain comes down; `releaseFrames` frames of the
  // gain's way back up; `lowered`, by frame number from the mix's first frame.
  MixLimiter(std::int64_t lookAhead, double releaseFrames, MixCeilings lowered = {});

  // Takes `count` frames, writes the frames that are done to `outLeft` and `outRight` (room for
  // `count`) and gives how many.
  std::int64_t process(const float* left, const float* right, std::int64_t count, float* outLeft, float* outRight);
  // Writes the frames still held (room for `lookAhead` - 1) and gives how many; the limiter starts over.
  std::int64_t finish(float* outLeft, float* outRight);

 private:
  // One frame in; gives whether a frame of the mix came out.
  bool step(float left, float right, float& outLeft, float& outRight);
  // Forgets everything, then takes a window of silence less one, so that the first frame of the mix
  // already has a whole window behind it.
  void reset();

  std::int64_t window_;
  double release_;
  MixCeilings lowered_;
  // The lowered level of the frame taken last, and the frame where it may change.
  MixCeilings::Span loweredSpan_;
  // The last `window_` frames taken, and the gains they asked for, by frame number modulo the window.
  std::vector<float> left_;
  std::vector<float> right_;
  std::vector<double> wanted_;
  // Frame numbers whose wanted gains are the minima of the window ahead, rising.
  std::vector<std::int64_t> minima_;
  std::int64_t minimaFirst_ = 0;
  std::int64_t minimaCount_ = 0;
  // The gains of the last `window_` windows, after the release, and their sum.
  std::vector<double> held_;
  double heldSum_ = 0;
  double lastHeld_ = 1;
  std::int64_t taken_ = 0;
  // Frame numbers before this one are the mix's (the rest is the silence that pushes it out).
  std::int64_t mixEnd_ = 0;
};

}  // namespace quorvel

/*
 * A ring of interleaved frames between a stream's deliveries and the clock's cycles. push writes
 * behind the newest frame and addInto reads from the oldest; the write position is worked out from
 * readFrame_ and buffered_, so a full ring and an empty one stay distinct. Sound is held back
 * until the ring is primed.
 */
#include "Capture/Live/TapStaging.h"

#include <algorithm>

namespace quorvel {

// Room for twice the reserve lets a request as large as the reserve still reach addInto's
// threshold: 600 frames asked for with a reserve of 480 become 960.
TapStaging::TapStaging(std::int64_t capacityFrames, std::int64_t channelCount, std::int64_t reserveFrames)
    : capacity_(std::max({capacityFrames, 2 * std::max<std::int64_t>(reserveFrames, 1), std::int64_t{2}})),
      channels_(std::max<std::int64_t>(channelCount, 1)),
      reserve_(std::max<std::int64_t>(reserveFrames, 0)) {
  // Sized in the body because samples_ is declared before the members its size comes from.
  samples_.assign(static_cast<std::size_t>(capacity_ * channels_), 0.0F);
}

void TapStaging::push(const float* interleaved, std::int64_t frames, std::optional<double> heardAfter) {
  if (frames <= 0) return;
  heardAfter_ = heardAfter;
  if (frames > capacity_) {
    overflowFrames_ += static_cast<std::uint64_t>(frames - capacity_);
    if (interleaved != nullptr) interleaved += (frames - capacity_) * channels_;
    frames = capacity_;
  }
  const std::int64_t excess = buffered_ + frames - capacity_;
  // With room for 960, 800 waiting and 300 coming, the oldest 140 go. heardAfter_ stays right, as
  // it counts from the newest end.
  if (excess > 0) {
    readFrame_ = (readFrame_ + excess) % capacity_;
    buffered_ -= excess;
    overflowFrames_ += static_cast<std::uint64_t>(excess);
  }
  std::int64_t writeFrame = (readFrame_ + buffered_) % capacity_;
  std::int64_t left = frames;
  while (left > 0) {
    const std::int64_t run = std::min(left, capacity_ - writeFrame);
    float* to = samples_.data() + writeFrame * channels_;
    if (interleaved != nullptr) {
      std::copy_n(interleaved, run * channels_, to);
      interleaved += run * channels_;
    } else {
      std::fill_n(to, run * channels_, 0.0F);
    }
    left -= run;
    writeFrame = (writeFrame + run) % capacity_;
  }
  buffered_ += frames;
}

std::int64_t TapStaging::addInto(float* mix, std::int64_t frames, bool replace) {
  if (frames <= 0) return 0;
  // With a reserve of 480, a request for 256 starts the sound at 736 waiting frames.
  if (!primed_ && buffered_ >= frames + reserve_) primed_ = true;
  const std::int64_t taken = primed_ ? std::min(frames, buffered_) : 0;
  std::int64_t left = taken;
  while (left > 0) {
    const std::int64_t run = std::min(left, capacity_ - readFrame_);
    const float* from = samples_.data() + readFrame_ * channels_;
    const std::int64_t count = run * channels_;
    if (replace) {
      std::copy_n(from, count, mix);
    } else {
      for (std::int64_t index = 0; index < count; ++index) mix[index] += from[index];
    }
    mix += count;
    left -= run;
    readFrame_ = (readFrame_ + run) % capacity_;
  }
  // `mix` may still hold the previous cycle's samples; when adding, the missing frames simply add
  // nothing.
  if (replace) std::fill_n(mix, (frames - taken) * channels_, 0.0F);
  if (!primed_) return 0;
  buffered_ -= taken;
  if (taken < frames) {
    shortFrames_ += static_cast<std::uint64_t>(frames - taken);
    // The reserve has to build up again, or each late delivery would cause another gap.
    primed_ = false;
  }
  return taken;
}

}  // namespace quorvel

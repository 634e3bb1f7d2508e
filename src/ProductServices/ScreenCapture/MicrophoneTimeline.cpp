/*
 * Stamps each block by the frame count and compares that with the server's timing to decide
 * whether the anchor moves.
 */
#include "ProductServices/ScreenCapture/MicrophoneTimeline.h"

#include <cstdlib>

#include "VideoCapture/HostNanoseconds.h"

namespace quorvel {

std::int64_t MicrophoneTimeline::counted() const {
  return *anchorTime_ + nanosecondsOfSeconds(static_cast<double>(frames_ - anchorFrame_) / rate_);
}

MicrophoneTimeline::Stamp MicrophoneTimeline::stamp(std::int64_t frames, std::optional<std::int64_t> heard,
                                                    std::int64_t now) {
  const std::int64_t start = heard.value_or(now - nanosecondsOfSeconds(static_cast<double>(frames) / rate_));
  std::optional<std::int64_t> moved;
  // An anchor guessed from the arrival time gives way to the first server timing at once,
  // unreported.
  if (!anchorTime_ || (heard && !anchorTimed_)) {
    anchorTime_ = start;
    anchorTimed_ = heard.has_value();
    anchorFrame_ = frames_;
    straySince_.reset();
  } else if (std::llabs(start - counted()) <= strayLimit) {
    straySince_.reset();
  } else if (!straySince_) {
    straySince_ = now;
  } else if (now - *straySince_ > strayEndurance) {
    moved = start - counted();
    anchorTime_ = start;
    anchorFrame_ = frames_;
    straySince_.reset();
  }
  // Read before this block is counted: after 960 frames at 48000 a second, the next block starts
  // 20 ms later.
  const std::int64_t time = counted();
  frames_ += frames;
  return {time, moved};
}

}  // namespace quorvel

#pragma once
// Sound blocks that reach the movie writer before the movie can take them: before its first picture, or
// while it is paused. A picture is stamped when it was read and reaches the writer a moment after the
// sound heard at the same time, and a sound server may hand sound over ahead of its time, so the blocks
// of the last second are kept until the movie begins or resumes, to be written from then on.
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "VideoCapture/SoundSampleBuffer.h"

namespace quorvel {

class EarlySound {
 public:
  struct Block {
    std::shared_ptr<const SoundSampleBuffer> sound;
    // Host-clock nanoseconds of its first frame.
    std::int64_t time = 0;
  };

  // Blocks that ended a second or more before the newest one are let go.
  void keep(Block block);
  // The blocks that end after `start`, oldest first; nothing is kept afterwards.
  std::vector<Block> takeEndingAfter(std::int64_t start);

 private:
  std::deque<Block> blocks_;
};

}  // namespace quorvel

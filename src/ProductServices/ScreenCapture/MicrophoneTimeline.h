#pragma once
// When a microphone's blocks were heard, on the host clock. A source may hand its sound over in bursts,
// so a block is stamped by the frames counted since an anchor that the server's timing sets. The count
// is the truth of what the source delivered; the timing of a busy computer strays from it for as long
// as one of the server's timing reports holds, up to a second and a half. The anchor moves only when the
// timing keeps away from the count for longer than that, as when the source stopped delivering for a
// while or its clock drifted from the host's: a move forward leaves silence in the track, a move back
// drops sound the track already holds. A plain value, used by one thread.
#include <cstdint>
#include <optional>

namespace quorvel {

class MicrophoneTimeline {
 public:
  // How far the timing may stray from the count and leave the anchor alone, and for how long beyond it.
  static constexpr std::int64_t strayLimit = 20'000'000;
  static constexpr std::int64_t strayEndurance = 3'000'000'000;

  struct Stamp {
    // Host-clock nanoseconds of the block's first frame.
    std::int64_t time = 0;
    // Nanoseconds the anchor moved by before this block, when it moved after a lasting stray.
    std::optional<std::int64_t> moved;
  };

  explicit MicrophoneTimeline(double sampleRate) : rate_(sampleRate) {}

  // The next `frames` frames, delivered at `now`; `heard` is when the server's timing says the first of
  // them was heard, absent while the stream has no timing.
  Stamp stamp(std::int64_t frames, std::optional<std::int64_t> heard, std::int64_t now);

 private:
  std::int64_t counted() const;

  double rate_;
  // Host-clock nanoseconds of the frame `anchorFrame`; whether the server's timing set it.
  std::optional<std::int64_t> anchorTime_;
  bool anchorTimed_ = false;
  std::int64_t anchorFrame_ = 0;
  std::int64_t frames_ = 0;
  // When the timing began to keep beyond the limit from the count.
  std::optional<std::int64_t> straySince_;
};

}  // namespace quorvel

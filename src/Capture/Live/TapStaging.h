#pragma once
// The samples one tap stream delivered that the capture clock has not taken yet. Streams and clock
// arrive in fragments of their own, so a stream is taken from only once it holds a fragment more than
// the clock asks for at a time: a steady stream then never runs short. A stream that does runs dry
// gives what it has, silence for the rest, and waits for a fragment again. A stream that tells when
// its frames were heard lets the cycle stamp them by its own timing: it lags the clock by its reserve.
// One thread uses it; the storage is made once, so the IO cycle never allocates.
#include <cstdint>
#include <optional>
#include <vector>

namespace quorvel {

class TapStaging {
 public:
  // Raises `channelCount` to 1 and `capacityFrames` to twice `reserveFrames`.
  TapStaging(std::int64_t capacityFrames, std::int64_t channelCount, std::int64_t reserveFrames);

  // Interleaved frames of the staging's channel count; `interleaved` null is a hole of silence.
  // What does not fit pushes out the oldest frames. `heardAfter`: the host time, in ticks, at which
  // the frame after the last of them is heard; none when the stream cannot tell.
  void push(const float* interleaved, std::int64_t frames, std::optional<double> heardAfter = std::nullopt);
  // Adds `frames` frames onto `mix` (interleaved, same channel count), or with `replace` writes them
  // over it; gives how many were sound rather than silence.
  std::int64_t addInto(float* mix, std::int64_t frames, bool replace = false);

  std::int64_t bufferedFrames() const { return buffered_; }
  // Whether addInto of `frames` frames would give sound now.
  bool givesSound(std::int64_t frames) const { return buffered_ > 0 && (primed_ || buffered_ >= frames + reserve_); }
  // Host ticks at which the frame after the newest buffered one is heard, as the last push told.
  std::optional<double> heardAfter() const { return heardAfter_; }
  // Being heard, yet holding fewer frames than that.
  bool isShortOf(std::int64_t frames) const { return primed_ && buffered_ < frames; }
  // Frames pushed out because the clock fell behind, and frames the clock found missing.
  std::uint64_t overflowFrames() const { return overflowFrames_; }
  std::uint64_t shortFrames() const { return shortFrames_; }

 private:
  std::vector<float> samples_;
  std::int64_t capacity_;
  std::int64_t channels_;
  std::int64_t reserve_;
  std::int64_t readFrame_ = 0;
  std::int64_t buffered_ = 0;
  bool primed_ = false;
  std::optional<double> heardAfter_;
  std::uint64_t overflowFrames_ = 0;
  std::uint64_t shortFrames_ = 0;
};

}  // namespace quorvel

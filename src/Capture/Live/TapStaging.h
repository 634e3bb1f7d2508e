#pragma once
// The samples one tap stream delivered that the capture clock has not taken yet. Streams and clock
// arrive in fragments of their own, so a stream is taken from only once it holds a fragment more than
// the clock asks for at a time: a steady stream then never runs short. A stream that does runs dry
// gives what it has, silence for the rest, and waits for a fragment again. One thread uses it; the
// storage is made once, so the IO cycle never allocates.
#include <cstdint>
#include <vector>

namespace quorvel {

class TapStaging {
 public:
  // Raises `channelCount` to 1 and `capacityFrames` to twice `reserveFrames`.
  TapStaging(std::int64_t capacityFrames, std::int64_t channelCount, std::int64_t reserveFrames);

  // Interleaved frames of the staging's channel count; `interleaved` null is a hole of silence.
  // What does not fit pushes out the oldest frames.
  void push(const float* interleaved, std::int64_t frames);
  // Adds `frames` frames onto `mix` (interleaved, same channel count), or with `replace` writes them
  // over it; gives how many were sound rather than silence.
  std::int64_t addInto(float* mix, std::int64_t frames, bool replace = false);

  std::int64_t bufferedFrames() const { return buffered_; }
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
  std::uint64_t overflowFrames_ = 0;
  std::uint64_t shortFrames_ = 0;
};

}  // namespace quorvel

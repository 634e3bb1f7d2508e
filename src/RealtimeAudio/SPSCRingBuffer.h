#pragma once
// A single-producer single-consumer ring of interleaved 32-bit float frames between the real-time
// input and the writer thread. Indices count up for the ring's life and are masked by the power-of-two
// capacity. A full ring refuses the end of a write and counts it; it never overwrites unread frames.
// The producer's operations neither allocate, lock, log nor make system calls.
#include <cstdint>
#include <memory>
#include <vector>

#include "RealtimeAudio/AtomicUInt64.h"
#include "RealtimeAudio/CounterBlock.h"
#include "RealtimeAudio/InputBuffers.h"

namespace quorvel {

class SPSCRingBuffer {
 public:
  // The capacity is rounded up to a power of two (at least 1 frame), the channel count raised to 1.
  // Throws std::length_error when the storage's size cannot be represented.
  SPSCRingBuffer(std::int64_t capacityFrames, std::int64_t channelCount);
  SPSCRingBuffer(const SPSCRingBuffer&) = delete;
  SPSCRingBuffer& operator=(const SPSCRingBuffer&) = delete;

  // Producer. Each gives the frames stored: the front of the block, as many as fit.
  std::int64_t write(const float* interleaved, std::int64_t frameCount) noexcept;
  std::int64_t write(const InputBufferList& bufferList, std::int64_t frameCount, bool isInterleaved,
                     std::int64_t firstBuffer) noexcept;

  // Consumer. `destination` holds frameCount × channelCount floats.
  std::int64_t read(float* destination, std::int64_t frameCount) noexcept;
  std::vector<float> read(std::int64_t frameCount);
  // Drops every unread frame and sets both counters back to 0.
  void reset() noexcept;

  // Either side: snapshots.
  std::int64_t availableFrames() const noexcept;
  std::uint64_t droppedFrames() const noexcept { return dropped_.loadRelaxed(); }
  // Writes that stored fewer frames than they were given.
  std::uint64_t overrunCount() const noexcept { return overruns_.loadRelaxed(); }
  std::int64_t capacityFrames() const noexcept { return capacityFrames_; }
  std::int64_t channelCount() const noexcept { return channelCount_; }

 private:
  struct Reservation {
    std::uint64_t head;
    std::int64_t frames;
  };
  // Room for up to `frameCount` frames, counting what does not fit.
  Reservation reserve(std::int64_t frameCount) noexcept;
  float* frameAt(std::uint64_t index) const noexcept {
    return storage_.get() + (index & indexMask_) * static_cast<std::uint64_t>(channelCount_);
  }

  std::int64_t capacityFrames_;
  std::int64_t channelCount_;
  std::uint64_t indexMask_;
  std::unique_ptr<float[]> storage_;
  CounterBlock counters_;
  AtomicUInt64 head_;
  AtomicUInt64 tail_;
  AtomicUInt64 dropped_;
  AtomicUInt64 overruns_;
};

}  // namespace quorvel

#pragma once
// A single-producer single-consumer ring of timing marks, one per input cycle. A full ring refuses
// the mark and counts it; the discontinuity and drop bits of a refused mark move on to the next mark
// that gets in, so the writer never misses that the stream broke. The producer's operations neither
// allocate, lock, log nor make system calls (reading the host clock goes through the vDSO).
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "MediaModel/TimelineMark.h"
#include "RealtimeAudio/AtomicUInt64.h"
#include "RealtimeAudio/CounterBlock.h"
#include "RealtimeAudio/InputBuffers.h"

namespace quorvel {

class SPSCMarkRing {
 public:
  using Mark = TimelineMark;
  using Flag = TimelineMark::Flag;

  // The capacity is rounded up to a power of two, at least 2 marks. Throws std::length_error when the
  // storage's size cannot be represented.
  explicit SPSCMarkRing(std::int64_t capacity);
  SPSCMarkRing(const SPSCMarkRing&) = delete;
  SPSCMarkRing& operator=(const SPSCMarkRing&) = delete;

  // Producer. True when the mark was stored.
  bool write(std::uint64_t hostTime, double sampleTime, std::int64_t fileFrame, std::uint32_t frameCount,
             std::uint32_t flags) noexcept;
  // Builds the cycle's mark from its stamp: the host clock stands in for a missing host time, and a
  // missing sample time continues from the previous cycle. Of `flags` only the carried bits count.
  // Gives the mark built (without bits carried over from refused marks), stored or not.
  Mark write(const InputTimeStamp& inputTime, std::int64_t fileFrame, std::int64_t frameCount,
             std::uint32_t flags) noexcept;

  // Consumer.
  std::int64_t read(Mark* destination, std::int64_t maxCount) noexcept;
  std::vector<Mark> read(std::int64_t maxCount);

  // Either side: snapshots.
  std::int64_t availableMarks() const noexcept;
  std::uint64_t droppedMarks() const noexcept { return dropped_.loadRelaxed(); }
  std::uint64_t hostTimeFallbackCount() const noexcept { return fallbacks_.loadRelaxed(); }
  std::int64_t capacity() const noexcept { return capacity_; }

 private:
  // What only the producer touches, on a line of its own.
  struct alignas(CounterBlock::lineSize) ProducerState {
    // The producer's own index, and the consumer's as last seen: the consumer's line is read again
    // only when the ring looks full.
    std::uint64_t head = 0;
    std::uint64_t tailSeen = 0;
    std::uint32_t carriedFlags = 0;
    bool hasNextSampleTime = false;
    double nextSampleTime = 0;
  };

  std::int64_t capacity_;
  std::uint64_t indexMask_;
  std::unique_ptr<Mark[]> storage_;
  CounterBlock counters_;
  AtomicUInt64 head_;
  AtomicUInt64 tail_;
  AtomicUInt64 dropped_;
  AtomicUInt64 fallbacks_;
  ProducerState producer_;
};

// The two calls made once per cycle and once per writer pass, inline for the real-time path.
inline bool SPSCMarkRing::write(std::uint64_t hostTime, double sampleTime, std::int64_t fileFrame,
                                std::uint32_t frameCount, std::uint32_t flags) noexcept {
  const std::uint32_t effective = flags | producer_.carriedFlags;
  const std::uint64_t head = producer_.head;
  const auto capacity = static_cast<std::uint64_t>(capacity_);
  if (head - producer_.tailSeen >= capacity) producer_.tailSeen = tail_.loadAcquire();
  if (head - producer_.tailSeen < capacity) {
    storage_[head & indexMask_] = Mark{hostTime, sampleTime, fileFrame, frameCount, effective};
    producer_.carriedFlags = 0;
    producer_.head = head + 1;
    head_.storeRelease(head + 1);
    return true;
  }
  dropped_.fetchAddRelaxed(1);
  producer_.carriedFlags = effective & Flag::carried;
  return false;
}

inline std::int64_t SPSCMarkRing::read(Mark* destination, std::int64_t maxCount) noexcept {
  if (maxCount < 1) return 0;
  const std::uint64_t tail = tail_.loadRelaxed();
  const std::uint64_t head = head_.loadAcquire();
  const auto available = static_cast<std::int64_t>(head - tail);
  if (available < 1) return 0;
  const std::int64_t count = std::min(available, maxCount);
  // In at most two runs: up to the end of storage, then from its start.
  const auto slot = static_cast<std::int64_t>(tail & indexMask_);
  const std::int64_t first = std::min(capacity_ - slot, count);
  std::copy_n(storage_.get() + slot, first, destination);
  std::copy_n(storage_.get(), count - first, destination + first);
  tail_.storeRelease(tail + static_cast<std::uint64_t>(count));
  return count;
}

}  // namespace quorvel

#pragma once
// What the real-time input shares with the rest of the capture: the two rings it fills, where the
// tap's samples lie in the device's buffers, and the counters the statistics read. Made before the
// input is installed and kept alive by everybody who can still touch it, so no counter cell ever
// outlives its readers' needs.
#include <cstdint>
#include <memory>

#include "RealtimeAudio/AtomicUInt64.h"
#include "RealtimeAudio/SPSCMarkRing.h"
#include "RealtimeAudio/SPSCRingBuffer.h"
#include "RealtimeAudio/SampleTimeContinuity.h"

namespace quorvel {

class IOContext {
 public:
  // Raises `bytesPerFrame` to 1 and `firstBuffer` to 0.
  IOContext(std::shared_ptr<SPSCRingBuffer> ring, std::shared_ptr<SPSCMarkRing> marks, std::int64_t bytesPerFrame,
            bool isInterleaved, std::int64_t firstBuffer);
  IOContext(const IOContext&) = delete;
  IOContext& operator=(const IOContext&) = delete;

  SPSCRingBuffer& ring() const { return *ring_; }
  SPSCMarkRing& marks() const { return *marks_; }
  std::int64_t bytesPerFrame() const { return bytesPerFrame_; }
  std::int64_t firstBuffer() const { return firstBuffer_; }

  const AtomicUInt64 callbackCount;
  const AtomicUInt64 framesCaptured;
  const AtomicUInt64 discontinuityCount;
  const AtomicUInt64 totalGapFrames;
  const AtomicUInt64 overloadCount;
  // The file frame of the next mark: every frame the sample ring has accepted so far.
  const AtomicUInt64 framesAccepted;

  // Client data for countOverload: the address of the overload counter's cell.
  void* overloadHandle() const { return overloadCell_; }

 private:
  friend void captureInput(const InputBufferList& buffers, const InputTimeStamp& inputTime,
                           IOContext& context) noexcept;

  // Each counter alone on a 128-byte line, so that the IO thread's increments and the session's reads
  // of a neighbour never fight over a cache line.
  struct alignas(128) CounterLine {
    std::uint64_t value;
  };
  struct Counters {
    CounterLine lines[6];
  };

  explicit IOContext(std::unique_ptr<Counters> counters, std::shared_ptr<SPSCRingBuffer> ring,
                     std::shared_ptr<SPSCMarkRing> marks, std::int64_t bytesPerFrame, bool isInterleaved,
                     std::int64_t firstBuffer);

  std::unique_ptr<Counters> counters_;
  std::shared_ptr<SPSCRingBuffer> ring_;
  std::shared_ptr<SPSCMarkRing> marks_;
  std::int64_t bytesPerFrame_;
  bool isInterleaved_;
  std::int64_t firstBuffer_;
  void* overloadCell_;
  // Touched by the IO thread alone.
  SampleTimeContinuity continuity_;
  std::uint64_t lastDroppedFrames_ = 0;
};

// Marks the mark ring is asked to hold beside a sample ring of `sampleRingFrames`: 1024 for a small ring,
// else one per 64 frames, so that a full sample ring never finds its marks' ring full first.
std::int64_t markRingRequest(std::int64_t sampleRingFrames);

// One IO cycle: one timing mark, then the tap's samples into the ring, and the counters. Runs on the
// real-time thread: it never allocates, locks, logs or waits, and a buffer it cannot use only counts
// the call.
void captureInput(const InputBufferList& buffers, const InputTimeStamp& inputTime, IOContext& context) noexcept;

// The processor-overload notification, called on the IO thread with IOContext::overloadHandle().
void countOverload(void* clientData) noexcept;

}  // namespace quorvel

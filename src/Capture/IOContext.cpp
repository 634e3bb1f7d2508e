/*
 * Turns one device input cycle into a timing mark, samples in a ring and updated counters. The
 * cycle checks its buffer first, then looks for gaps and drops, then writes the mark and last the
 * samples. Counters live in one heap block owned by the context and are changed with relaxed
 * atomics, since they order no other data.
 */
#include "Capture/IOContext.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace quorvel {

IOContext::IOContext(std::shared_ptr<SPSCRingBuffer> ring, std::shared_ptr<SPSCMarkRing> marks,
                     std::int64_t bytesPerFrame, bool isInterleaved, std::int64_t firstBuffer)
    : IOContext(std::make_unique<Counters>(), std::move(ring), std::move(marks), bytesPerFrame, isInterleaved,
                firstBuffer) {}

// The block comes in as a parameter because the public counters are declared, and so initialised,
// before counters_. Moving the unique_ptr leaves the block at its address, but empties the
// parameter, so overloadCell_ reads counters_ instead.
IOContext::IOContext(std::unique_ptr<Counters> counters, std::shared_ptr<SPSCRingBuffer> ring,
                     std::shared_ptr<SPSCMarkRing> marks, std::int64_t bytesPerFrame, bool isInterleaved,
                     std::int64_t firstBuffer)
    : callbackCount(&counters->lines[0].value, 0),
      framesCaptured(&counters->lines[1].value, 0),
      discontinuityCount(&counters->lines[2].value, 0),
      totalGapFrames(&counters->lines[3].value, 0),
      overloadCount(&counters->lines[4].value, 0),
      framesAccepted(&counters->lines[5].value, 0),
      counters_(std::move(counters)),
      ring_(std::move(ring)),
      marks_(std::move(marks)),
      bytesPerFrame_(std::max<std::int64_t>(bytesPerFrame, 1)),
      isInterleaved_(isInterleaved),
      firstBuffer_(std::max<std::int64_t>(firstBuffer, 0)),
      overloadCell_(&counters_->lines[4].value) {}

void captureInput(const InputBufferList& buffers, const InputTimeStamp& inputTime, IOContext& context) noexcept {
  context.callbackCount.fetchAddRelaxed(1);
  if (buffers.buffers == nullptr || context.firstBuffer_ >= std::int64_t{buffers.bufferCount}) return;
  const InputBuffer& first = buffers.buffers[context.firstBuffer_];
  // A buffer without samples would otherwise count frames that neither the ring nor its drop count see.
  if (first.data == nullptr) return;
  // Division drops an incomplete last frame: 3844 bytes at 8 per frame give 480 frames.
  const std::int64_t frames = std::int64_t{first.byteSize} / context.bytesPerFrame_;
  if (frames < 1) return;

  std::uint32_t flags = 0;
  if ((inputTime.flags & InputTimeStamp::sampleTimeValid) != 0) {
    const std::int64_t gap = context.continuity_.observe(inputTime.sampleTime, frames, 0.5);
    if (gap != 0) {
      context.discontinuityCount.fetchAddRelaxed(1);
      context.totalGapFrames.fetchAddRelaxed(static_cast<std::uint64_t>(std::llabs(gap)));
      flags = TimelineMark::Flag::afterDiscontinuity;
    }
  }
  if ((inputTime.flags & InputTimeStamp::hostTimeMoved) != 0) flags |= TimelineMark::Flag::afterDiscontinuity;
  // Read before this cycle's write, so frames lost in one cycle flag the mark of the next.
  const std::uint64_t dropped = context.ring_->droppedFrames();
  if (dropped != context.lastDroppedFrames_) {
    context.lastDroppedFrames_ = dropped;
    flags |= TimelineMark::Flag::afterDrop;
  }
  // The mark goes first: its file frame is where this cycle's first frame will sit in the written audio.
  const std::uint64_t fileFrame = context.framesAccepted.loadRelaxed();
  context.marks_->write(inputTime, static_cast<std::int64_t>(fileFrame), frames, flags);
  const std::int64_t accepted = context.ring_->write(buffers, frames, context.isInterleaved_, context.firstBuffer_);
  context.framesAccepted.storeRelaxed(fileFrame + static_cast<std::uint64_t>(accepted));
  // Counts the frames offered, not those taken: if the ring takes 400 of 480, this grows by 480
  // and framesAccepted by 400.
  context.framesCaptured.fetchAddRelaxed(static_cast<std::uint64_t>(frames));
}

std::int64_t markRingRequest(std::int64_t sampleRingFrames) {
  // The limit keeps the result from falling below 1024: 65600 / 64 is 1025.
  return sampleRingFrames < 65600 ? 1024 : sampleRingFrames / 64;
}

void countOverload(void* clientData) noexcept {
  if (clientData == nullptr) return;
  // The handle is the very cell overloadCount reads, so the context must outlive the listener.
  std::atomic_ref<std::uint64_t>(*static_cast<std::uint64_t*>(clientData)).fetch_add(1, std::memory_order_relaxed);
}

}  // namespace quorvel

/*
 * Passes interleaved float frames from one producer thread to one consumer thread without locks. A
 * write reserves room, fills the slots and only then publishes the new head; a read copies what
 * lies between tail and head and then moves tail, which frees the slots. Frames that find no room
 * are dropped and counted, so unread sound is not overwritten. Head and tail count frames and keep
 * growing; the index mask turns them into slots.
 */
#include "RealtimeAudio/SPSCRingBuffer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "RealtimeAudio/RingCapacity.h"

namespace quorvel {
namespace {

// Dividing the limit avoids a product that could wrap. `channels` must not be zero, which the
// constructor ensures by raising the count to at least 1.
std::uint64_t checkedSampleCount(std::uint64_t frames, std::uint64_t channels) {
  constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max()) / sizeof(float);
  if (frames > largest / channels) throw std::length_error("sound ring too large");
  return frames * channels;
}

}  // namespace

// The capacity becomes a power of two so that a mask can replace the remainder: 1000 frames give
// 1024 and a mask of 1023.
SPSCRingBuffer::SPSCRingBuffer(std::int64_t capacityFrames, std::int64_t channelCount)
    : capacityFrames_(static_cast<std::int64_t>(ringCapacity(capacityFrames, 1))),
      channelCount_(std::max<std::int64_t>(channelCount, 1)),
      indexMask_(static_cast<std::uint64_t>(capacityFrames_) - 1),
      storage_(new float[checkedSampleCount(static_cast<std::uint64_t>(capacityFrames_),
                                            static_cast<std::uint64_t>(channelCount_))]()),
      head_(counters_.cell(0), 0),
      tail_(counters_.cell(1), 0),
      dropped_(counters_.cell(2), 0),
      overruns_(counters_.cell(3), 0) {}

// Finds how many frames fit but leaves head alone: the caller must fill the slots and store the
// new head itself. With 100 frames free and 480 asked for, it grants 100, counts 380 as dropped
// and adds one overrun.
SPSCRingBuffer::Reservation SPSCRingBuffer::reserve(std::int64_t frameCount) noexcept {
  const std::uint64_t head = head_.loadRelaxed();
  // Acquire pairs with the release in read, so the consumer has finished copying out of the slots
  // that count as free here.
  const std::uint64_t tail = tail_.loadAcquire();
  const auto free = capacityFrames_ - static_cast<std::int64_t>(head - tail);
  const std::int64_t stored = std::min(free, frameCount);
  if (free < frameCount) {
    dropped_.fetchAddRelaxed(static_cast<std::uint64_t>(frameCount - std::max<std::int64_t>(stored, 0)));
    overruns_.fetchAddRelaxed(1);
  }
  return {head, std::max<std::int64_t>(stored, 0)};
}

std::int64_t SPSCRingBuffer::write(const float* interleaved, std::int64_t frameCount) noexcept {
  if (frameCount < 1) return 0;
  const Reservation room = reserve(frameCount);
  if (room.frames < 1) return 0;
  const auto slot = static_cast<std::int64_t>(room.head & indexMask_);
  // Copies in at most two runs. With 1024 slots, starting at 1000, 100 frames split into 24 up to
  // the end and 76 from the start.
  const std::int64_t first = std::min(capacityFrames_ - slot, room.frames);
  const auto frameBytes = static_cast<std::size_t>(channelCount_) * sizeof(float);
  std::memcpy(frameAt(room.head), interleaved, static_cast<std::size_t>(first) * frameBytes);
  if (room.frames > first) {
    std::memcpy(storage_.get(), interleaved + first * channelCount_,
                static_cast<std::size_t>(room.frames - first) * frameBytes);
  }
  // Stored last and with release: a consumer that sees the new head also sees the samples behind
  // it.
  head_.storeRelease(room.head + static_cast<std::uint64_t>(room.frames));
  return room.frames;
}

// Takes either one interleaved buffer or one buffer per channel, beginning at `firstBuffer`.
// Unusable input returns 0 before reserve, so it does not count as dropped.
std::int64_t SPSCRingBuffer::write(const InputBufferList& bufferList, std::int64_t frameCount, bool isInterleaved,
                                   std::int64_t firstBuffer) noexcept {
  if (firstBuffer < 0 || firstBuffer >= static_cast<std::int64_t>(bufferList.bufferCount) || frameCount < 1) {
    return 0;
  }
  const InputBuffer* buffers = bufferList.buffers + firstBuffer;
  if (isInterleaved) {
    const InputBuffer& buffer = buffers[0];
    if (buffer.data == nullptr || buffer.channelCount == 0) return 0;
    const std::int64_t sourceChannels = buffer.channelCount;
    // The buffer's size bounds the frames, and an incomplete last frame is left out: 4096 bytes of
    // two channels hold 4096 / 8 = 512 frames.
    const std::int64_t frames =
        std::min<std::int64_t>(frameCount, buffer.byteSize / (sourceChannels * std::int64_t{sizeof(float)}));
    const auto* source = static_cast<const float*>(buffer.data);
    // An equal layout can be copied in bulk. This stands before reserve because the plain write
    // reserves for itself; doing both would count drops twice.
    if (sourceChannels == channelCount_) return write(source, frames);
    if (frames < 1) return 0;
    const Reservation room = reserve(frames);
    if (room.frames < 1) return 0;
    // Channels are matched by position: mono into a stereo ring fills channel 0 and silences
    // channel 1, while four channels into two keep the first two.
    const std::int64_t copied = std::min(sourceChannels, channelCount_);
    for (std::int64_t frame = 0; frame < room.frames; ++frame) {
      float* target = frameAt(room.head + static_cast<std::uint64_t>(frame));
      const float* from = source + frame * sourceChannels;
      std::copy_n(from, copied, target);
      std::fill(target + copied, target + channelCount_, 0.0F);
    }
    head_.storeRelease(room.head + static_cast<std::uint64_t>(room.frames));
    return room.frames;
  }
  // One buffer per ring channel; a buffer that holds several channels gives its first.
  const std::int64_t used =
      std::min<std::int64_t>(channelCount_, static_cast<std::int64_t>(bufferList.bufferCount) - firstBuffer);
  // The shortest buffer sets the length, so none is read past its end: 480 frames asked for, with
  // buffers of 480 and 256, give 256. Buffers without data don't limit it; if none has data, the
  // full count is written as silence.
  std::int64_t frames = frameCount;
  for (std::int64_t index = 0; index < used; ++index) {
    if (buffers[index].data == nullptr) continue;
    const std::int64_t stride = std::max<std::uint32_t>(buffers[index].channelCount, 1);
    frames = std::min<std::int64_t>(frames, buffers[index].byteSize / (stride * std::int64_t{sizeof(float)}));
  }
  if (frames < 1) return 0;
  const Reservation room = reserve(frames);
  if (room.frames < 1) return 0;
  // Goes through every ring channel, not just the supplied ones: a reused slot still holds old
  // samples, so a channel without a source must be overwritten with zeros.
  for (std::int64_t channel = 0; channel < channelCount_; ++channel) {
    const InputBuffer* buffer = channel < used ? &buffers[channel] : nullptr;
    const auto* source = buffer != nullptr ? static_cast<const float*>(buffer->data) : nullptr;
    const std::int64_t stride = buffer != nullptr ? std::max<std::uint32_t>(buffer->channelCount, 1) : 1;
    for (std::int64_t frame = 0; frame < room.frames; ++frame) {
      frameAt(room.head + static_cast<std::uint64_t>(frame))[channel] =
          source != nullptr ? source[frame * stride] : 0.0F;
    }
  }
  head_.storeRelease(room.head + static_cast<std::uint64_t>(room.frames));
  return room.frames;
}

// Gives at most the frames waiting, in one or two runs like write, and returns 0 when there are
// none.
std::int64_t SPSCRingBuffer::read(float* destination, std::int64_t frameCount) noexcept {
  if (frameCount < 1) return 0;
  const std::uint64_t tail = tail_.loadRelaxed();
  const std::uint64_t head = head_.loadAcquire();
  const auto available = static_cast<std::int64_t>(head - tail);
  if (available < 1) return 0;
  const std::int64_t frames = std::min(available, frameCount);
  const auto slot = static_cast<std::int64_t>(tail & indexMask_);
  const std::int64_t first = std::min(capacityFrames_ - slot, frames);
  const auto frameBytes = static_cast<std::size_t>(channelCount_) * sizeof(float);
  std::memcpy(destination, frameAt(tail), static_cast<std::size_t>(first) * frameBytes);
  if (frames > first) {
    std::memcpy(destination + first * channelCount_, storage_.get(),
                static_cast<std::size_t>(frames - first) * frameBytes);
  }
  // Tail moves only after the copying, because the producer may refill these slots as soon as it
  // sees the new value.
  tail_.storeRelease(tail + static_cast<std::uint64_t>(frames));
  return frames;
}

// Sizes the vector by what is waiting, so a huge request allocates no more than that. It
// allocates, unlike the pointer form.
std::vector<float> SPSCRingBuffer::read(std::int64_t frameCount) {
  const std::int64_t wanted = std::clamp<std::int64_t>(frameCount, 0, availableFrames());
  std::vector<float> samples(static_cast<std::size_t>(wanted * channelCount_));
  samples.resize(static_cast<std::size_t>(read(samples.data(), wanted) * channelCount_));
  return samples;
}

// Discards the unread frames by moving tail up to head; the samples stay in storage. As it stores
// tail, it belongs to the consumer's side and must not overlap a read.
void SPSCRingBuffer::reset() noexcept {
  tail_.storeRelease(head_.loadAcquire());
  dropped_.storeRelaxed(0);
  overruns_.storeRelaxed(0);
}

std::int64_t SPSCRingBuffer::availableFrames() const noexcept {
  // Tail before head, so that a head loaded later cannot lie behind it and make the count
  // negative.
  const std::uint64_t tail = tail_.loadAcquire();
  return static_cast<std::int64_t>(head_.loadAcquire() - tail);
}

}  // namespace quorvel
